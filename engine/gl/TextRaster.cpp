/*
 * Keeps rasterised text as textures, so a string repeated in the same style is drawn once and then
 * found by its key. Cached only looks, while Render also draws and stores what is missing. Both
 * stamp the entry with the current frame, and EndFrame advances that frame and drops entries left
 * unstamped too long.
 */
#include "engine/gl/TextRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The cache both platforms share; the drawing is the platform's.
namespace engine::gl {
namespace {
std::uint32_t Pack(Color c) {
    auto b = [](float v) { return std::uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return b(c.r) << 24 | b(c.g) << 16 | b(c.b) << 8 | b(c.a);
}

// Copies what fits of the pixels into the texture.
void CopyInto(const std::vector<std::uint8_t>& rgba, int w, int h, Texture& to) {
    // Rows are copied one by one because the two widths may differ; a texture larger than the
    // drawing keeps its old pixels outside the copied part.
    auto& pixels = to.MutablePixels();
    const int cw = std::min(w, to.width());
    for (int y = 0; y < h && y < to.height(); ++y)
        std::memcpy(pixels.data() + std::size_t(y) * std::size_t(to.width()) * 4,
                    rgba.data() + std::size_t(y) * std::size_t(w) * 4, std::size_t(cw) * 4);
}
}  // namespace

TextRaster::TextRaster() : impl_(NewImpl()) {}
TextRaster::~TextRaster() = default;

bool TextRaster::available() {
    return Start(*impl_);
}

// Colours count only for outlined text, so plain text differing just in colour shares one image.
// The size is clamped as in Render, so sizes 2 and 4 share an entry too.
TextRaster::Key TextRaster::KeyOf(const std::string& text, const TextStyle& style) {
    const bool outlined = style.hasOutline();
    return {text,
            std::clamp(style.pixelSize, 4, 512),
            style.bold,
            style.lineAlign,
            outlined ? Pack(style.color) : 0u,
            outlined ? Pack(style.outline) : 0u};
}

const TextImage* TextRaster::Cached(const std::string& text, const TextStyle& style) {
    if (text.empty()) return nullptr;
    auto it = cache_.find(KeyOf(text, style));
    if (it == cache_.end()) return nullptr;
    it->second.lastUsed = frame_;
    return &it->second;
}

const TextImage* TextRaster::Render(const std::string& text, const TextStyle& style) {
    if (text.empty() || !available()) return nullptr;
    const int size = std::clamp(style.pixelSize, 4, 512);
    const Key key = KeyOf(text, style);
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TextImage image;
    Pixels drawn;
    // A failed drawing is not cached, so the next call with this text tries again.
    if (!Draw(*impl_, text, size, style, drawn, &image.lineHeight)) return nullptr;
    auto texture = std::make_shared<Texture>(drawn.width, drawn.height, "text:" + text);
    CopyInto(drawn.rgba, drawn.width, drawn.height, *texture);
    // Fonts render the same text alike, so drawing it again gives the same picture.
    texture->SetRedraw([raster = std::weak_ptr<Impl>(impl_), text, size, style](Texture& t) {
        const std::shared_ptr<Impl> impl = raster.lock();
        Pixels again;
        if (impl && Draw(*impl, text, size, style, again, nullptr))
            CopyInto(again.rgba, again.width, again.height, t);
    });
    image.texture = std::move(texture);
    image.lines = 1 + int(std::count(text.begin(), text.end(), '\n'));
    image.lastUsed = frame_;
    return &cache_.emplace(key, std::move(image)).first->second;
}

// The returned TextImage pointers lead into cache_, so they must not be used after their entry is
// erased here. With keepFrames 600, an entry last used in frame 10 survives until frame_ reaches
// 611.
void TextRaster::EndFrame(std::uint64_t keepFrames) {
    ++frame_;
    std::erase_if(cache_,
                  [&](const auto& entry) { return frame_ - entry.second.lastUsed > keepFrames; });
}

}  // namespace engine::gl
