// Text drawn with stb_truetype from the desktop's font files (the page packs
// them at the same paths), measured as the desktop's font library measures:
// em-sized faces, ascent and descent rounded up, one line skip between
// baselines, so a text's picture has the desktop's size.
#include "engine/gl/TextRaster.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Log.h"

namespace engine::gl {
namespace {
constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Read by both the measuring walk in Raster and the drawing walk in Coverage, which must advance
// alike or the text would not fit its picture.
constexpr bool kKern = false;

// A file that cannot be opened gives an empty vector, which Load takes as failure.
std::vector<unsigned char> ReadAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// UTF-8 to code points; a bad byte reads as U+FFFD.
std::vector<int> Decode(const std::string& s) {
    std::vector<int> out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // n is the number of continuation bytes the lead byte announces, or -1 when it cannot
        // start a character.
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (n < 0 || i + std::size_t(n) >= s.size() + (n == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);
            // Only one byte is skipped, so decoding picks up again at the very next one: a text
            // ending in the cut sequence E2 82 gives two U+FFFD.
            ++i;
            continue;
        }
        // The shifted mask keeps the lead byte's payload bits. For E2 82 AC, n is 2 and cp goes
        // from 2 to 0x82 to 0x20AC, the euro sign.
        int cp = n == 0 ? c : c & (0x3F >> n);
        for (int k = 1; k <= n; ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += std::size_t(n) + 1;
    }
    return out;
}

}  // namespace

// The two faces and the work done with them. The fonts are read once, on the first Init, and stay
// in memory as long as this object.
struct TextRaster::Impl {
    bool tried = false;
    bool ok = false;
    struct Face {
        std::vector<unsigned char> file;
        // Points into the bytes of `file`, which must therefore stay unchanged for as long as the
        // face is used.
        stbtt_fontinfo info{};
        bool loaded = false;
    };
    Face regular, bold;

    static bool Load(Face& f, const char* path) {
        f.file = ReadAll(path);
        f.loaded = !f.file.empty() && stbtt_InitFont(&f.info, f.file.data(),
                                                     stbtt_GetFontOffsetForIndex(f.file.data(), 0));
        return f.loaded;
    }

    bool Init() {
        // A failed load is remembered too, so a missing font is neither read nor logged again at
        // each text.
        if (tried) return ok;
        tried = true;
        ok = Load(regular, kRegular);
        if (!ok) Log::Error(std::string("TextRaster: no interface font at ") + kRegular);
        // The result is ignored because bold is optional: Raster draws bold text with the regular
        // face when this one is absent.
        Load(bold, kBold);
        return ok;
    }

    // Coverage (0..255) of the text's lines, `pad` pixels of room on each side.
    std::vector<std::uint8_t> Coverage(const stbtt_fontinfo& font,
                                       const std::vector<std::vector<int>>& lines, float scale,
                                       int ascent, int lineSkip, int lineAlign,
                                       const std::vector<float>& widths, int w, int h, int pad) {
        std::vector<std::uint8_t> a(std::size_t(w) * std::size_t(h), 0);
        const float widest = *std::max_element(widths.begin(), widths.end());
        std::vector<unsigned char> glyph;
        for (std::size_t l = 0; l < lines.size(); ++l) {
            // With a widest line of 101 and this one 60, the right-aligned start is 41 and the
            // centred one 20, floored so that the line begins on a whole pixel.
            float x = float(pad) + (lineAlign == 0   ? 0.0f
                                    : lineAlign == 2 ? widest - widths[l]
                                                     : std::floor((widest - widths[l]) / 2));
            const int baseline = pad + ascent + int(l) * lineSkip;
            int previous = 0;
            for (int cp : lines[l]) {
                const int g = stbtt_FindGlyphIndex(&font, cp);
                if (previous && kKern)
                    x += std::round(scale * float(stbtt_GetGlyphKernAdvance(&font, previous, g)));
                int advance = 0, lsb = 0;
                stbtt_GetGlyphHMetrics(&font, g, &advance, &lsb);
                int x0, y0, x1, y1;
                // Every term added to x is whole, so the shift comes out as 0 and glyphs sit on
                // whole pixels.
                const float shift = x - std::floor(x);
                stbtt_GetGlyphBitmapBoxSubpixel(&font, g, scale, scale, shift, 0, &x0, &y0, &x1,
                                                &y1);
                const int gw = x1 - x0, gh = y1 - y0;
                if (gw > 0 && gh > 0) {
                    glyph.assign(std::size_t(gw) * std::size_t(gh), 0);
                    stbtt_MakeGlyphBitmapSubpixel(&font, glyph.data(), gw, gh, gw, scale, scale,
                                                  shift, 0, g);
                    // The box is relative to the pen and the baseline with y downwards: y0 = -15
                    // on baseline 20 puts the glyph's top in row 5. x0 can be negative, hence the
                    // bounds checks below.
                    const int ox = int(std::floor(x)) + x0, oy = baseline + y0;
                    for (int y = 0; y < gh; ++y) {
                        const int ty = oy + y;
                        if (ty < 0 || ty >= h) continue;
                        for (int gx = 0; gx < gw; ++gx) {
                            const int tx = ox + gx;
                            if (tx < 0 || tx >= w) continue;
                            std::uint8_t& d = a[std::size_t(ty) * std::size_t(w) + std::size_t(tx)];
                            // Neighbouring glyphs may overlap, so coverage adds up and stops at
                            // 255; 200 + 100 would otherwise wrap to 44.
                            d = std::uint8_t(std::min(
                                255,
                                d + glyph[std::size_t(y) * std::size_t(gw) + std::size_t(gx)]));
                        }
                    }
                }
                // Must round exactly as the measuring loop in Raster does, since that loop fixed
                // the picture's width.
                x += std::round(scale * float(advance));
                previous = g;
            }
        }
        return a;
    }

    // The text as RGBA and the font's line height; empty when it could not be drawn.
    bool Raster(const std::string& text, int size, const TextStyle& style, float* lineHeight,
                Pixels& p) {
        if (!Init()) return false;
        const stbtt_fontinfo& font = style.bold && bold.loaded ? bold.info : regular.info;
        const float scale = stbtt_ScaleForMappingEmToPixels(&font, float(size));
        int asc = 0, desc = 0, gap = 0;
        stbtt_GetFontVMetrics(&font, &asc, &desc, &gap);
        const int ascent = int(std::ceil(float(asc) * scale));
        // desc is negative below the baseline, so subtracting it adds. With asc 1900, desc -500
        // and a scale of 1/64, the height is 37.5 rounded up to 38.
        const int height = int(std::ceil(float(asc - desc) * scale));
        const int lineSkip = int(std::ceil(float(asc - desc + gap) * scale));
        if (lineHeight) *lineHeight = float(lineSkip);

        // Starting with one line keeps widths non-empty for max_element, and an empty text still
        // yields a picture one pixel wide and one line high.
        std::vector<std::vector<int>> lines(1);
        for (int cp : Decode(text)) {
            // Dropping the carriage return makes CR LF count as a single break; a trailing newline
            // adds an empty line to the height.
            if (cp == '\n')
                lines.emplace_back();
            else if (cp != '\r')
                lines.back().push_back(cp);
        }
        std::vector<float> widths;
        for (const auto& line : lines) {
            float x = 0;
            int previous = 0;
            for (int cp : line) {
                const int g = stbtt_FindGlyphIndex(&font, cp);
                if (previous && kKern)
                    x += std::round(scale * float(stbtt_GetGlyphKernAdvance(&font, previous, g)));
                int advance = 0, lsb = 0;
                stbtt_GetGlyphHMetrics(&font, g, &advance, &lsb);
                x += std::round(scale * float(advance));
                previous = g;
            }
            widths.push_back(std::ceil(x));
        }
        const bool outlined = style.hasOutline();
        // Size 40 gives an outline of 2 pixels, and sizes below 32 give 1. The same amount is
        // added on all four sides so the grown shape has room.
        const int pad = outlined ? std::max(1, size / 16) : 0;
        const int w = std::max(1, int(*std::max_element(widths.begin(), widths.end()))) + 2 * pad;
        const int h = height + int(lines.size() - 1) * lineSkip + 2 * pad;
        const std::vector<std::uint8_t> inner =
            Coverage(font, lines, scale, ascent, lineSkip, style.lineAlign, widths, w, h, pad);

        p.width = w;
        p.height = h;
        p.rgba.assign(std::size_t(w) * std::size_t(h) * 4, 0);
        auto byte = [](float v) {
            return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
        };
        // Without an outline the pixels are white with coverage as alpha, and style.color is not
        // applied; the outlined path below writes both colours into the picture.
        if (!outlined) {
            for (std::size_t i = 0; i < inner.size(); ++i) {
                std::uint8_t* d = &p.rgba[i * 4];
                d[0] = d[1] = d[2] = 255;
                d[3] = inner[i];
            }
            return true;
        }
        // The outline is the text grown by `pad` pixels underneath, so glyphs keep their shape.
        std::vector<std::uint8_t> outer(inner.size(), 0);
        // Each outer pixel takes the strongest coverage found in a disc around it; the row loop
        // ends early at 255, since nothing can exceed that.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t m = 0;
                for (int dy = -pad; dy <= pad && m < 255; ++dy) {
                    const int yy = y + dy;
                    if (yy < 0 || yy >= h) continue;
                    for (int dx = -pad; dx <= pad; ++dx) {
                        const int xx = x + dx;
                        // The extra `pad` in the limit rounds the disc out: for pad 2 the limit is
                        // 6, so offset (1, 2) with 5 is in and the corner (2, 2) with 8 is out.
                        if (xx < 0 || xx >= w || dx * dx + dy * dy > pad * pad + pad) continue;
                        m = std::max(m, inner[std::size_t(yy) * std::size_t(w) + std::size_t(xx)]);
                    }
                }
                outer[std::size_t(y) * std::size_t(w) + std::size_t(x)] = m;
            }
        const float oa = std::clamp(style.outline.a, 0.0f, 1.0f);
        const std::uint8_t fr = byte(style.color.r), fg = byte(style.color.g),
                           fb = byte(style.color.b);
        const std::uint8_t orr = byte(style.outline.r), og = byte(style.outline.g),
                           ob = byte(style.outline.b);
        for (std::size_t i = 0; i < inner.size(); ++i) {
            // The text over its outline, "over" blending in straight alpha.
            const float ta = float(inner[i]) / 255.0f, ua = float(outer[i]) / 255.0f * oa;
            const float a = ta + ua * (1 - ta);
            std::uint8_t* d = &p.rgba[i * 4];
            // Nothing covers this pixel: it stays transparent black, and mix never divides by
            // zero.
            if (a <= 0) continue;
            // Dividing by a turns the weighted sum back into straight colour. White text of
            // coverage 51 over a full, opaque black outline has ta = 0.2 and a = 1, giving 51.
            auto mix = [&](std::uint8_t t, std::uint8_t u) {
                return std::uint8_t(std::lround((float(t) * ta + float(u) * ua * (1 - ta)) / a));
            };
            d[0] = mix(fr, orr);
            d[1] = mix(fg, og);
            d[2] = mix(fb, ob);
            d[3] = byte(a);
        }
        return true;
    }
};

std::shared_ptr<TextRaster::Impl> TextRaster::NewImpl() {
    return std::make_shared<Impl>();
}

// Loads the fonts ahead of the first text; Draw does it by itself otherwise.
bool TextRaster::Start(Impl& impl) {
    return impl.Init();
}

// When the regular font is missing this returns false, with `out` and `lineHeight` left untouched.
bool TextRaster::Draw(Impl& impl, const std::string& text, int size, const TextStyle& style,
                      Pixels& out, float* lineHeight) {
    return impl.Raster(text, size, style, lineHeight, out);
}

}  // namespace engine::gl
