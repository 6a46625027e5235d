#pragma once
// CPU-side images and the sprites cut from them. Textures and sprites are
// assets shared by pointer, not scene objects. The renderer uploads a texture
// again whenever its version changes.
//
// A texture may be given a source that draws its pixels: it is then drawn on
// first use (the first read of its pixels), and its pixels may be dropped
// again (Release) once a copy lives elsewhere, to be redrawn when next read.
// Drawing and dropping do not change the version: the picture stays the same.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"

namespace engine {

enum class TextureWrap { Clamp, Repeat };

class Texture {
  public:
    // A width x height image, every pixel transparent black.
    Texture(int width, int height, std::string name = {});

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // RGBA8, row 0 is the top row of the picture; drawn first when needed.
    const std::vector<std::uint8_t>& pixels() const {
        Draw();
        return pixels_;
    }
    // Editing by hand ends the source: the texture keeps what is written.
    std::vector<std::uint8_t>& MutablePixels();

    using Source = std::function<void(Texture&)>;
    // `source` draws the whole picture into the texture (through
    // MutablePixels or SetPixel); the pixels held now are dropped.
    void SetSource(Source source);
    // Like SetSource for a picture already in memory: the pixels held now are
    // kept as the source's drawing, to be dropped once copied elsewhere.
    void SetRedraw(Source source);
    bool hasSource() const { return static_cast<bool>(source_); }
    // True when the pixels are in memory (always, without a source).
    bool drawn() const { return !source_ || !pixels_.empty(); }
    // Draws the pixels now when they are not in memory.
    void Draw() const;
    // Drops the pixels of a texture that can draw them again; false without
    // a source. Logically const: the picture is unchanged.
    bool Release() const;
    // How many times the source has drawn the picture.
    int drawCount() const { return drawCount_; }

    // Out-of-range coordinates are ignored (Set) or read as clear (Get).
    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;

    TextureWrap wrap() const { return wrap_; }
    void SetWrap(TextureWrap wrap) {
        wrap_ = wrap;
        ++version_;
    }

    // Bumped by every change, so the GPU copy knows when to refresh.
    std::uint64_t version() const { return version_; }
    void Touch() { ++version_; }

  private:
    int width_;
    int height_;
    std::string name_;
    // Mutable: a texture with a source fills and drops them as a cache.
    mutable std::vector<std::uint8_t> pixels_;
    Source source_;
    mutable int drawCount_ = 0;
    mutable bool drawing_ = false;
    TextureWrap wrap_ = TextureWrap::Clamp;
    std::uint64_t version_ = 1;
};

// Pixel rectangle within a texture: x, y from the top-left corner.
struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;
};

class Sprite {
  public:
    // The whole texture, pivot at the centre.
    Sprite(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100.0f, std::string name = {});
    Sprite(std::shared_ptr<Texture> texture, PixelRect rect, glm::vec2 pivot, float pixelsPerUnit,
           std::string name = {});

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const PixelRect& rect() const { return rect_; }
    // Normalised pivot: (0,0) bottom-left, (0.5,0.5) centre.
    glm::vec2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    const std::string& name() const { return name_; }
    // Size in world units: the pixel rect divided by pixels per unit.
    glm::vec2 boundsSize() const {
        return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_};
    }

  private:
    std::shared_ptr<Texture> texture_;
    PixelRect rect_;
    glm::vec2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_;
    std::string name_;
};

using SpritePtr = std::shared_ptr<Sprite>;
using TexturePtr = std::shared_ptr<Texture>;

// Textures that will surely be shown soon, to be drawn ahead of need by
// whoever shows them (the renderer, with time to spare in a frame). Holds no
// texture alive: one that is freed before its turn is skipped. Headless,
// nobody draws from it and nothing is drawn.
class EarlyDraws {
  public:
    static void Request(const TexturePtr& texture);
    // The next texture still alive and not drawn, or null when none is left.
    static TexturePtr Next();
    static std::size_t pending();
    static void Clear();
};

}  // namespace engine
