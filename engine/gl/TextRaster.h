#pragma once
// Text drawn into textures with the interface font, cached by string and
// style. Entries that go unused for a while are dropped, so counters that
// change every frame do not pile up. A text's texture can draw itself again,
// so its pixels need not stay in memory beside the GPU copy.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Texture.h"

namespace engine::gl {

struct TextStyle {
    int pixelSize = 32;
    bool bold = false;
    // Lines of multi-line text: 0 left, 1 centre, 2 right.
    int lineAlign = 1;
    // With a visible outline both colours are baked in; without one the
    // glyphs are white, to be tinted when drawn.
    Color color = Color::White();
    Color outline = Color::Clear();

    bool hasOutline() const { return outline.a > 0.0f; }
};

struct TextImage {
    TexturePtr texture;
    float lineHeight = 0;  // pixels from one baseline to the next
    int lines = 1;
    std::uint64_t lastUsed = 0;
};

class TextRaster {
  public:
    TextRaster();
    ~TextRaster();
    TextRaster(const TextRaster&) = delete;
    TextRaster& operator=(const TextRaster&) = delete;

    // False when the font library or the font files are missing (logged once).
    bool available();
    // The text's image, or null for empty text or without a font.
    const TextImage* Render(const std::string& text, const TextStyle& style);
    // The image when it is cached already (marked used), else null: nothing
    // is drawn.
    const TextImage* Cached(const std::string& text, const TextStyle& style);
    // Advances the clock and drops entries unused for `keepFrames` frames:
    // half a second, so a counter that changes every frame holds a few
    // dozen old pictures at most, and a text shown again soon is reused.
    void EndFrame(std::uint64_t keepFrames = 30);
    std::size_t cachedCount() const { return cache_.size(); }

  private:
    // The platform's half (platform/<p>/gl/TextRaster.cpp): the font library
    // and drawing one text.
    struct Impl;
    struct Pixels {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;  // row 0 at the top, no padding
    };
    static std::shared_ptr<Impl> NewImpl();
    // Opens the fonts once; false (logged once) without them.
    static bool Start(Impl& impl);
    // The text's pixels and the font's line height; false when it could not be drawn.
    static bool Draw(Impl& impl, const std::string& text, int size, const TextStyle& style,
                     Pixels& out, float* lineHeight);

    // Shared with the textures, which draw their text again while it lives.
    std::shared_ptr<Impl> impl_;
    using Key = std::tuple<std::string, int, bool, int, std::uint32_t, std::uint32_t>;
    static Key KeyOf(const std::string& text, const TextStyle& style);
    std::map<Key, TextImage> cache_;
    std::uint64_t frame_ = 0;
};

}  // namespace engine::gl
