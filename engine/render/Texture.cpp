/*
 * Holds RGBA pixels that are either edited by hand or produced on demand by a source callback, and
 * the sprites and early-draw queue built on them. Reading goes through Draw(), which fills an
 * empty buffer from the source; Release() empties it again. The drawing_ flag separates the
 * source's own writes from outside edits, which detach the source and raise the version.
 * EarlyDraws keeps weak references to textures waiting to be drawn.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace engine {
namespace {
std::deque<std::weak_ptr<Texture>>& EarlyQueue() {
    static std::deque<std::weak_ptr<Texture>> queue;
    return queue;
}

// Clamps before scaling, so out-of-range colours saturate; 0.5 becomes 127.5 and rounds to 128.
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

// Sizes below 1 become 1, so the buffer is not empty; drawn() relies on an empty buffer meaning
// "not in memory".
Texture::Texture(int width, int height, std::string name)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      name_(std::move(name)),
      pixels_(static_cast<std::size_t>(width_) * height_ * 4, 0) {}

std::vector<std::uint8_t>& Texture::MutablePixels() {
    if (!drawing_) {
        // Draw needs the source, so it must run before the source is dropped; the edit then lands
        // on the finished picture. The version rises once per call, so later writes through a kept
        // reference need Touch().
        Draw();
        source_ = nullptr;
        ++version_;
    }
    return pixels_;
}

void Texture::SetSource(Source source) {
    source_ = std::move(source);
    // Swapping with a temporary gives the memory back, where clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(pixels_);
    if (!source_) pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
    ++version_;
}

// The version stays as it is, since the picture is taken to be the same.
void Texture::SetRedraw(Source source) {
    source_ = std::move(source);
    if (!source_ && pixels_.empty())
        pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
}

void Texture::Draw() const {
    if (drawn() || drawing_) return;
    // The source starts from transparent black, whatever was drawn before.
    pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
    drawing_ = true;
    // The source writes through the non-const calls; the version stays.
    source_(const_cast<Texture&>(*this));
    drawing_ = false;
    ++drawCount_;
}

bool Texture::Release() const {
    // Refused during drawing because the source is still writing to this buffer.
    if (!source_ || drawing_) return false;
    std::vector<std::uint8_t>().swap(pixels_);
    return true;
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (!drawing_) {
        Draw();
        source_ = nullptr;
    }
    // Four bytes per pixel, row by row: at width 4, pixel (1, 2) starts at (2 * 4 + 1) * 4 = 36.
    std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
    pixels_[i] = ToByte(c.r);
    pixels_[i + 1] = ToByte(c.g);
    pixels_[i + 2] = ToByte(c.b);
    pixels_[i + 3] = ToByte(c.a);
    if (!drawing_) ++version_;
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    Draw();
    std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
    return Color::FromBytes(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]);
}

Sprite::Sprite(std::shared_ptr<Texture> texture, float pixelsPerUnit, std::string name)
    : texture_(std::move(texture)),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f),
      name_(std::move(name)) {
    if (texture_) rect_ = {0, 0, float(texture_->width()), float(texture_->height())};
    if (name_.empty() && texture_) name_ = texture_->name();
}

Sprite::Sprite(std::shared_ptr<Texture> texture, PixelRect rect, glm::vec2 pivot,
               float pixelsPerUnit, std::string name)
    : texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f),
      name_(std::move(name)) {
    if (name_.empty() && texture_) name_ = texture_->name();
}

// A texture may be queued twice; Next() skips the second entry if it has been drawn by then.
void EarlyDraws::Request(const TexturePtr& texture) {
    if (texture && !texture->drawn()) EarlyQueue().push_back(texture);
}

TexturePtr EarlyDraws::Next() {
    auto& queue = EarlyQueue();
    while (!queue.empty()) {
        TexturePtr texture = queue.front().lock();
        queue.pop_front();
        if (texture && !texture->drawn()) return texture;
    }
    return nullptr;
}

// Counts raw entries, including textures since freed or drawn.
std::size_t EarlyDraws::pending() {
    return EarlyQueue().size();
}

void EarlyDraws::Clear() {
    EarlyQueue().clear();
}

}  // namespace engine
