#pragma once
// CPU-side images and the sprites cut from them. Textures and sprites are
// assets shared by pointer, not scene objects. The renderer uploads a texture
// again whenever its version changes.
#include <cstdint>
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

    // RGBA8, row 0 is the top row of the picture.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::vector<std::uint8_t>& MutablePixels() {
        ++version_;
        return pixels_;
    }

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
    std::vector<std::uint8_t> pixels_;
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

}  // namespace engine
