/*
 * Holds colours as compile-time constants that can be used by name, and declares two ways to get
 * one at run time: by number or at random. FromBytes takes three decimal channels, while FromHex
 * takes one packed number with red in the high byte, green in the middle and blue in the low byte.
 * The numeric keys follow the standard colours in the order they are declared here and then the
 * two own colours, so the names, their order and the table have to change together. Two values
 * occur under two names each, so a colour cannot always be traced back to one name.
 */
#pragma once
// Named colours: two of our own and the 140 standard web colours.
#include <array>

#include "engine/core/Color.h"

// Serves as a scope for constants. A static constexpr data member is implicitly inline since
// C++17, so a colour can be bound to a reference without a separate definition in a source file.
// Adding a colour also changes the 142 in the array type and the key ranges stated at the lookup
// functions.
class ColorLibrary {
  public:
    // All members are static, so an object would carry nothing; deleting the constructor turns an
    // attempt to make one into a compile error.
    ColorLibrary() = delete;

    // Same as 0xFFC400. It sits between Orange (green 165) and Gold (green 215), both of which
    // also have red 255 and blue 0. Declared first, yet its key is 140, after the standard
    // colours.
    static constexpr engine::Color BestYellow = engine::Color::FromBytes(255, 196, 0);
    // Same as 0xFF1800, which is Red with 24 of green added, so the two do not compare equal by
    // channel. Its key is 141, the last one.
    static constexpr engine::Color BestRed = engine::Color::FromBytes(255, 24, 0);

    // Key 0. Reading the hex by byte: F0, F8, FF gives red 240, green 248, blue 255. From here on
    // the key of a colour is its distance from this one, so inserting a name in the middle shifts
    // the key of each later one.
    static constexpr engine::Color AliceBlue = engine::Color::FromHex(0xF0F8FF);
    static constexpr engine::Color AntiqueWhite = engine::Color::FromHex(0xFAEBD7);
    // The same value as Cyan, at key 2. Both names keep their own key, so a draw over the keys can
    // give this colour in two ways.
    static constexpr engine::Color Aqua = engine::Color::FromHex(0x00FFFF);
    static constexpr engine::Color Aquamarine = engine::Color::FromHex(0x7FFFD4);
    static constexpr engine::Color Azure = engine::Color::FromHex(0xF0FFFF);
    static constexpr engine::Color Beige = engine::Color::FromHex(0xF5F5DC);
    // Bisque, Moccasin and MistyRose share red 255 and green 228 and differ just in blue: 196, 181
    // and 225. A typing slip in the last byte turns one into another.
    static constexpr engine::Color Bisque = engine::Color::FromHex(0xFFE4C4);
    static constexpr engine::Color Black = engine::Color::FromHex(0x000000);
    static constexpr engine::Color BlanchedAlmond = engine::Color::FromHex(0xFFEBCD);
    static constexpr engine::Color Blue = engine::Color::FromHex(0x0000FF);
    static constexpr engine::Color BlueViolet = engine::Color::FromHex(0x8A2BE2);
    static constexpr engine::Color Brown = engine::Color::FromHex(0xA52A2A);
    static constexpr engine::Color BurlyWood = engine::Color::FromHex(0xDEB887);
    static constexpr engine::Color CadetBlue = engine::Color::FromHex(0x5F9EA0);
    // Nearly the same as LawnGreen (0x7CFC00): red and green are each 3 higher here, so the two
    // are hard to tell apart on screen.
    static constexpr engine::Color Chartreuse = engine::Color::FromHex(0x7FFF00);
    static constexpr engine::Color Chocolate = engine::Color::FromHex(0xD2691E);
    static constexpr engine::Color Coral = engine::Color::FromHex(0xFF7F50);
    static constexpr engine::Color CornflowerBlue = engine::Color::FromHex(0x6495ED);
    static constexpr engine::Color Cornsilk = engine::Color::FromHex(0xFFF8DC);
    static constexpr engine::Color Crimson = engine::Color::FromHex(0xDC143C);
    static constexpr engine::Color Cyan = engine::Color::FromHex(0x00FFFF);
    // The pure blues rise in the order Navy 128, DarkBlue 139, MediumBlue 205, Blue 255, so Navy
    // is the darkest despite this name.
    static constexpr engine::Color DarkBlue = engine::Color::FromHex(0x00008B);
    static constexpr engine::Color DarkCyan = engine::Color::FromHex(0x008B8B);
    static constexpr engine::Color DarkGoldenRod = engine::Color::FromHex(0xB8860B);
    // Lighter than Gray: each channel is 169 here against 128 there. From dark to light the
    // neutral greys run DimGray 105, Gray 128, DarkGray 169, Silver 192, LightGray 211, Gainsboro
    // 220, WhiteSmoke 245, so choose by value and not by the prefix.
    static constexpr engine::Color DarkGray = engine::Color::FromHex(0xA9A9A9);
    static constexpr engine::Color DarkGreen = engine::Color::FromHex(0x006400);
    static constexpr engine::Color DarkKhaki = engine::Color::FromHex(0xBDB76B);
    static constexpr engine::Color DarkMagenta = engine::Color::FromHex(0x8B008B);
    static constexpr engine::Color DarkOliveGreen = engine::Color::FromHex(0x556B2F);
    static constexpr engine::Color DarkOrange = engine::Color::FromHex(0xFF8C00);
    static constexpr engine::Color DarkOrchid = engine::Color::FromHex(0x9932CC);
    // Red 139, a little brighter than Maroon at 128. DarkMagenta and Purple, and DarkCyan and
    // Teal, differ by the same step from 139 to 128.
    static constexpr engine::Color DarkRed = engine::Color::FromHex(0x8B0000);
    static constexpr engine::Color DarkSalmon = engine::Color::FromHex(0xE9967A);
    // Lighter than SeaGreen (46, 139, 87), with channels 143, 188, 143. Swapping its red and green
    // gives RosyBrown.
    static constexpr engine::Color DarkSeaGreen = engine::Color::FromHex(0x8FBC8F);
    static constexpr engine::Color DarkSlateBlue = engine::Color::FromHex(0x483D8B);
    static constexpr engine::Color DarkSlateGray = engine::Color::FromHex(0x2F4F4F);
    static constexpr engine::Color DarkTurquoise = engine::Color::FromHex(0x00CED1);
    static constexpr engine::Color DarkViolet = engine::Color::FromHex(0x9400D3);
    static constexpr engine::Color DeepPink = engine::Color::FromHex(0xFF1493);
    static constexpr engine::Color DeepSkyBlue = engine::Color::FromHex(0x00BFFF);
    static constexpr engine::Color DimGray = engine::Color::FromHex(0x696969);
    static constexpr engine::Color DodgerBlue = engine::Color::FromHex(0x1E90FF);
    static constexpr engine::Color FireBrick = engine::Color::FromHex(0xB22222);
    static constexpr engine::Color FloralWhite = engine::Color::FromHex(0xFFFAF0);
    static constexpr engine::Color ForestGreen = engine::Color::FromHex(0x228B22);
    // The same value as Magenta: full red and blue, no green. Change both or neither, since the
    // web standard defines them as equal.
    static constexpr engine::Color Fuchsia = engine::Color::FromHex(0xFF00FF);
    static constexpr engine::Color Gainsboro = engine::Color::FromHex(0xDCDCDC);
    static constexpr engine::Color GhostWhite = engine::Color::FromHex(0xF8F8FF);
    static constexpr engine::Color Gold = engine::Color::FromHex(0xFFD700);
    static constexpr engine::Color GoldenRod = engine::Color::FromHex(0xDAA520);
    // Key 50, counted from AliceBlue at 0. The spelling matters to the order: the "a" places it
    // before Green.
    static constexpr engine::Color Gray = engine::Color::FromHex(0x808080);
    // Half-strength green, 128 of 255, as the web standard has it. Full green is Lime (0x00FF00),
    // so code that wants the pure primary needs that name.
    static constexpr engine::Color Green = engine::Color::FromHex(0x008000);
    static constexpr engine::Color GreenYellow = engine::Color::FromHex(0xADFF2F);
    static constexpr engine::Color HoneyDew = engine::Color::FromHex(0xF0FFF0);
    static constexpr engine::Color HotPink = engine::Color::FromHex(0xFF69B4);
    static constexpr engine::Color IndianRed = engine::Color::FromHex(0xCD5C5C);
    static constexpr engine::Color Indigo = engine::Color::FromHex(0x4B0082);
    static constexpr engine::Color Ivory = engine::Color::FromHex(0xFFFFF0);
    static constexpr engine::Color Khaki = engine::Color::FromHex(0xF0E68C);
    static constexpr engine::Color Lavender = engine::Color::FromHex(0xE6E6FA);
    static constexpr engine::Color LavenderBlush = engine::Color::FromHex(0xFFF0F5);
    static constexpr engine::Color LawnGreen = engine::Color::FromHex(0x7CFC00);
    static constexpr engine::Color LemonChiffon = engine::Color::FromHex(0xFFFACD);
    static constexpr engine::Color LightBlue = engine::Color::FromHex(0xADD8E6);
    static constexpr engine::Color LightCoral = engine::Color::FromHex(0xF08080);
    static constexpr engine::Color LightCyan = engine::Color::FromHex(0xE0FFFF);
    static constexpr engine::Color LightGoldenRodYellow = engine::Color::FromHex(0xFAFAD2);
    static constexpr engine::Color LightGray = engine::Color::FromHex(0xD3D3D3);
    static constexpr engine::Color LightGreen = engine::Color::FromHex(0x90EE90);
    // Stronger than Pink despite the prefix: green and blue are 182 and 193 here against 192 and
    // 203 there, with red 255 in both.
    static constexpr engine::Color LightPink = engine::Color::FromHex(0xFFB6C1);
    static constexpr engine::Color LightSalmon = engine::Color::FromHex(0xFFA07A);
    static constexpr engine::Color LightSeaGreen = engine::Color::FromHex(0x20B2AA);
    // Differs from SkyBlue just in blue, 250 against 235.
    static constexpr engine::Color LightSkyBlue = engine::Color::FromHex(0x87CEFA);
    static constexpr engine::Color LightSlateGray = engine::Color::FromHex(0x778899);
    static constexpr engine::Color LightSteelBlue = engine::Color::FromHex(0xB0C4DE);
    static constexpr engine::Color LightYellow = engine::Color::FromHex(0xFFFFE0);
    static constexpr engine::Color Lime = engine::Color::FromHex(0x00FF00);
    static constexpr engine::Color LimeGreen = engine::Color::FromHex(0x32CD32);
    static constexpr engine::Color Linen = engine::Color::FromHex(0xFAF0E6);
    // Second name of the Fuchsia value, with a key of its own.
    static constexpr engine::Color Magenta = engine::Color::FromHex(0xFF00FF);
    static constexpr engine::Color Maroon = engine::Color::FromHex(0x800000);
    static constexpr engine::Color MediumAquaMarine = engine::Color::FromHex(0x66CDAA);
    static constexpr engine::Color MediumBlue = engine::Color::FromHex(0x0000CD);
    // The orchids grow lighter from DarkOrchid (153, 50, 204) through this one (186, 85, 211) to
    // Orchid (218, 112, 214).
    static constexpr engine::Color MediumOrchid = engine::Color::FromHex(0xBA55D3);
    static constexpr engine::Color MediumPurple = engine::Color::FromHex(0x9370DB);
    static constexpr engine::Color MediumSeaGreen = engine::Color::FromHex(0x3CB371);
    static constexpr engine::Color MediumSlateBlue = engine::Color::FromHex(0x7B68EE);
    static constexpr engine::Color MediumSpringGreen = engine::Color::FromHex(0x00FA9A);
    static constexpr engine::Color MediumTurquoise = engine::Color::FromHex(0x48D1CC);
    static constexpr engine::Color MediumVioletRed = engine::Color::FromHex(0xC71585);
    static constexpr engine::Color MidnightBlue = engine::Color::FromHex(0x191970);
    static constexpr engine::Color MintCream = engine::Color::FromHex(0xF5FFFA);
    static constexpr engine::Color MistyRose = engine::Color::FromHex(0xFFE4E1);
    static constexpr engine::Color Moccasin = engine::Color::FromHex(0xFFE4B5);
    static constexpr engine::Color NavajoWhite = engine::Color::FromHex(0xFFDEAD);
    static constexpr engine::Color Navy = engine::Color::FromHex(0x000080);
    static constexpr engine::Color OldLace = engine::Color::FromHex(0xFDF5E6);
    static constexpr engine::Color Olive = engine::Color::FromHex(0x808000);
    static constexpr engine::Color OliveDrab = engine::Color::FromHex(0x6B8E23);
    // Green alone separates the oranges, as red is 255 and blue 0 in each: Orange 165, DarkOrange
    // 140, OrangeRed 69. Less green means closer to red.
    static constexpr engine::Color Orange = engine::Color::FromHex(0xFFA500);
    static constexpr engine::Color OrangeRed = engine::Color::FromHex(0xFF4500);
    static constexpr engine::Color Orchid = engine::Color::FromHex(0xDA70D6);
    static constexpr engine::Color PaleGoldenRod = engine::Color::FromHex(0xEEE8AA);
    static constexpr engine::Color PaleGreen = engine::Color::FromHex(0x98FB98);
    static constexpr engine::Color PaleTurquoise = engine::Color::FromHex(0xAFEEEE);
    static constexpr engine::Color PaleVioletRed = engine::Color::FromHex(0xDB7093);
    static constexpr engine::Color PapayaWhip = engine::Color::FromHex(0xFFEFD5);
    static constexpr engine::Color PeachPuff = engine::Color::FromHex(0xFFDAB9);
    static constexpr engine::Color Peru = engine::Color::FromHex(0xCD853F);
    static constexpr engine::Color Pink = engine::Color::FromHex(0xFFC0CB);
    static constexpr engine::Color Plum = engine::Color::FromHex(0xDDA0DD);
    static constexpr engine::Color PowderBlue = engine::Color::FromHex(0xB0E0E6);
    static constexpr engine::Color Purple = engine::Color::FromHex(0x800080);
    // Pure red, with no green or blue, unlike BestRed. The two are not interchangeable where a
    // colour is compared for equality.
    static constexpr engine::Color Red = engine::Color::FromHex(0xFF0000);
    static constexpr engine::Color RosyBrown = engine::Color::FromHex(0xBC8F8F);
    static constexpr engine::Color RoyalBlue = engine::Color::FromHex(0x4169E1);
    static constexpr engine::Color SaddleBrown = engine::Color::FromHex(0x8B4513);
    static constexpr engine::Color Salmon = engine::Color::FromHex(0xFA8072);
    static constexpr engine::Color SandyBrown = engine::Color::FromHex(0xF4A460);
    static constexpr engine::Color SeaGreen = engine::Color::FromHex(0x2E8B57);
    static constexpr engine::Color SeaShell = engine::Color::FromHex(0xFFF5EE);
    static constexpr engine::Color Sienna = engine::Color::FromHex(0xA0522D);
    static constexpr engine::Color Silver = engine::Color::FromHex(0xC0C0C0);
    static constexpr engine::Color SkyBlue = engine::Color::FromHex(0x87CEEB);
    static constexpr engine::Color SlateBlue = engine::Color::FromHex(0x6A5ACD);
    // Each channel is slightly below LightSlateGray: 112, 128, 144 against 119, 136, 153.
    static constexpr engine::Color SlateGray = engine::Color::FromHex(0x708090);
    static constexpr engine::Color Snow = engine::Color::FromHex(0xFFFAFA);
    static constexpr engine::Color SpringGreen = engine::Color::FromHex(0x00FF7F);
    static constexpr engine::Color SteelBlue = engine::Color::FromHex(0x4682B4);
    static constexpr engine::Color Tan = engine::Color::FromHex(0xD2B48C);
    static constexpr engine::Color Teal = engine::Color::FromHex(0x008080);
    static constexpr engine::Color Thistle = engine::Color::FromHex(0xD8BFD8);
    static constexpr engine::Color Tomato = engine::Color::FromHex(0xFF6347);
    static constexpr engine::Color Turquoise = engine::Color::FromHex(0x40E0D0);
    static constexpr engine::Color Violet = engine::Color::FromHex(0xEE82EE);
    static constexpr engine::Color Wheat = engine::Color::FromHex(0xF5DEB3);
    // Key 136, and also the colour an index outside the table yields, so a white result alone does
    // not prove that the index was valid.
    static constexpr engine::Color White = engine::Color::FromHex(0xFFFFFF);
    static constexpr engine::Color WhiteSmoke = engine::Color::FromHex(0xF5F5F5);
    static constexpr engine::Color Yellow = engine::Color::FromHex(0xFFFF00);
    // Key 139, the last standard colour. A constant added after it would need key 140, which
    // BestYellow holds, so the two own colours would have to move up.
    static constexpr engine::Color YellowGreen = engine::Color::FromHex(0x9ACD32);

    // Keys 0..139: the standard colours in alphabetical order (0 AliceBlue,
    // 139 YellowGreen); 140 BestYellow; 141 BestRed. Filled on first lookup.
    static const std::array<engine::Color, 142>& ColorDictionary();

    // The colour at `index` (0..141); opaque white for any other index.
    static engine::Color GetColorAt(int index);
    // One of the 140 standard colours, drawn with the shared random generator.
    static engine::Color RandomColor();
};
