#pragma once
// Scene renderers as plain data. They work headless; the GL backend in
// engine/gl draws them when there is a window.
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/physics/Collider.h"
#include "engine/render/Texture.h"

namespace engine {

// Colour, optional texture and the texture rectangle (offset and scale in UV).
struct Material {
    Color color = Color::White();
    TexturePtr texture;
    glm::vec2 textureOffset{0.0f};
    glm::vec2 textureScale{1.0f};
};

class Renderer : public Component {
  public:
    Renderer();
    ~Renderer() override;

    Material& material() { return material_; }
    const Material& material() const { return material_; }
    void SetMaterial(Material m) { material_ = std::move(m); }
    // Higher draws later among transparent things.
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    // World-space bounds of what is drawn.
    virtual Bounds bounds() const = 0;

    // Every live renderer, in creation order.
    static const std::vector<Renderer*>& All();
    // Entries in the list behind All(), holes left by destroyed ones included.
    static std::size_t ListedCount();

  private:
    // Drops the holes destroyed renderers left in the list behind All().
    static void CloseRegistryHoles();
    Material material_;
    int sortingOrder_ = 0;
    std::size_t registrySlot_ = 0;  // index in the list behind All()
};

// Where a see-through renderer falls in the scene's back-to-front drawing.
struct SceneDrawKey {
    int layer = 0;          // 0 the scene's things, 1 the labels standing in it
    int order = 0;          // the renderer's sorting order
    float distance = 0.0f;  // of the bounds' centre along the camera's forward
};
// Labels form the scene's last layer, so no sprite or panel covers one; the
// interface still draws over all of it.
SceneDrawKey DrawKeyOf(const Renderer& renderer, glm::vec3 eye, glm::vec3 forward);
// Layer first, then sorting order, then far to near.
bool DrawsBefore(const SceneDrawKey& a, const SceneDrawKey& b);

// A textured quad in the transform's x/y plane, sized by the sprite's pixels
// per unit, pivot from the sprite.
class SpriteRenderer : public Renderer {
  public:
    const SpritePtr& sprite() const { return sprite_; }
    void SetSprite(SpritePtr s) { sprite_ = std::move(s); }
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    bool flipX() const { return flipX_; }
    void SetFlipX(bool v) { flipX_ = v; }
    bool flipY() const { return flipY_; }
    void SetFlipY(bool v) { flipY_ = v; }
    Bounds bounds() const override;

  private:
    SpritePtr sprite_;
    Color color_ = Color::White();
    bool flipX_ = false;
    bool flipY_ = false;
};

// A strip through points, facing the camera; the laser beams.
class LineRenderer : public Renderer {
  public:
    int positionCount() const { return static_cast<int>(points_.size()); }
    void SetPositionCount(int n);
    // Out-of-range indices are logged and ignored.
    void SetPosition(int index, glm::vec3 p);
    glm::vec3 GetPosition(int index) const;
    const std::vector<glm::vec3>& positions() const { return points_; }
    // When false, points are local to the transform.
    bool useWorldSpace() const { return useWorldSpace_; }
    void SetUseWorldSpace(bool v) { useWorldSpace_ = v; }
    float startWidth() const { return startWidth_; }
    float endWidth() const { return endWidth_; }
    void SetWidth(float start, float end) {
        startWidth_ = start;
        endWidth_ = end;
    }
    Color startColor() const { return startColor_; }
    Color endColor() const { return endColor_; }
    void SetColors(Color start, Color end) {
        startColor_ = start;
        endColor_ = end;
    }
    // Point i in world space.
    glm::vec3 WorldPosition(int index) const;
    Bounds bounds() const override;

  private:
    std::vector<glm::vec3> points_;
    bool useWorldSpace_ = true;
    float startWidth_ = 0.1f, endWidth_ = 0.1f;
    Color startColor_ = Color::White(), endColor_ = Color::White();
};

enum class MeshShape { Box, Quad };

// A box (or a flat quad facing -z) of `size` around `center`, coloured by the
// material, optionally textured; lane, gates, obstacles, finish line.
class MeshRenderer : public Renderer {
  public:
    MeshShape shape() const { return shape_; }
    void SetShape(MeshShape s) { shape_ = s; }
    glm::vec3 size() const { return size_; }
    void SetSize(glm::vec3 s) { size_ = s; }
    glm::vec3 center() const { return center_; }
    void SetCenter(glm::vec3 c) { center_ = c; }
    Bounds bounds() const override;

  private:
    MeshShape shape_ = MeshShape::Box;
    glm::vec3 size_{1.0f};
    glm::vec3 center_{0.0f};
};

enum class TextAlignment { Left, Center, Right };

// The text API shared by 3D labels and interface labels.
class TextLabel {
  public:
    virtual ~TextLabel() = default;
    virtual const std::string& text() const = 0;
    virtual void SetText(std::string text) = 0;
    virtual Color color() const = 0;
    virtual void SetColor(Color c) = 0;
};

// A text label standing in the scene (level labels, gate labels). Faces -z;
// `fontSize` is the height of a line in world units.
class TextMesh : public Renderer, public TextLabel {
  public:
    const std::string& text() const override { return text_; }
    void SetText(std::string t) override { text_ = std::move(t); }
    Color color() const override { return color_; }
    void SetColor(Color c) override { color_ = c; }
    float fontSize() const { return fontSize_; }
    void SetFontSize(float s) { fontSize_ = s; }
    TextAlignment alignment() const { return alignment_; }
    void SetAlignment(TextAlignment a) { alignment_ = a; }
    bool bold() const { return bold_; }
    void SetBold(bool b) { bold_ = b; }
    Color outlineColor() const { return outlineColor_; }
    void SetOutlineColor(Color c) { outlineColor_ = c; }
    Bounds bounds() const override;

  private:
    std::string text_;
    Color color_ = Color::White();
    Color outlineColor_ = Color::Clear();
    float fontSize_ = 0.5f;
    TextAlignment alignment_ = TextAlignment::Center;
    bool bold_ = true;
};

}  // namespace engine
