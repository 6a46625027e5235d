/*
 * A plain value of four floats whose constructors, factories and operators are constexpr, so
 * colours can be compile-time constants. No channel is clamped on construction; only the t of Lerp
 * is limited.
 */
#pragma once
// Linear RGBA colour with 0..1 channels.
#include <cstdint>

namespace engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    // From 0..255 channels.
    static constexpr Color FromBytes(int r, int g, int b, int a = 255) {
        return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
    }
    // From 0xRRGGBB (opaque).
    static constexpr Color FromHex(std::uint32_t rgb) {
        // Each shift brings one byte down and the mask drops the rest: 0xFF8000 gives 255, 128, 0,
        // so r = 1, g is about 0.502 and b = 0. Bits above the lowest 24 are ignored.
        return FromBytes((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr bool operator==(const Color&) const = default;
};

// Component-wise interpolation, t clamped to 0..1.
constexpr Color Lerp(const Color& a, const Color& b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    // With t = 0.25, a channel going from 0.2 to 0.6 becomes 0.2 + 0.4 * 0.25 = 0.3.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace engine
