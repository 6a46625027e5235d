#pragma once
// A horizontal pager over a strip of pages that always comes to rest with one
// page centred in the viewport. It pads and spaces the strip's layout so one
// page fills one viewport, keeps one snap point per page, follows the finger,
// and on release stays, goes back or goes forward depending on how far the
// finger travelled against a fraction of the page width; then it glides to
// the chosen page. With loop it wraps from the last page to the first.
// "Local" values are layout units, "Px" values screen pixels.
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UIEvent.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class HorizontalLayoutGroup;
class RectTransform;
class ScrollRect;
}  // namespace engine::ui

class SnapPager : public engine::Component,
                  public engine::ui::IBeginDragHandler,
                  public engine::ui::IDragHandler,
                  public engine::ui::IEndDragHandler {
  public:
    // --- set by the gallery assembly (content/ui/Gallery.cpp) ---
    engine::Ref<engine::ui::ScrollRect> scrollRect;
    engine::Ref<engine::ui::RectTransform> albumContents;  // the viewport
    engine::Ref<engine::ui::RectTransform> content;        // the strip
    engine::Ref<engine::ui::HorizontalLayoutGroup> layoutGroup;
    bool useCustomSpacing = false;
    float spacing = 0.0f;
    int spacingReferenceIndex = -1;
    float snapSpeed = 10.0f;
    float snapThreshold = 0.5f;
    float dragThreshold = 0.5f;
    bool loop = true;
    bool respectCanvasScaler = true;
    bool autoEdgePadding = true;
    float extraOuterPaddingPx = 0.0f;
    bool autoFitSpacing = false;
    float targetTotalWidthPx = 0.0f;
    float targetTotalWidthExtraPx = 0.0f;
    engine::Ref<engine::GameObject> NamePanel;
    engine::Ref<engine::ui::Button> pageLeftButton;
    engine::Ref<engine::ui::Button> pageRightButton;

    engine::ui::UIEvent<int> onIndexChanged;
    engine::ui::UIEvent<int> onSnapped;

    int CurrentIndex() const { return currentIndex_; }
    bool isSnapping() const { return isSnapping_; }
    bool isDragging() const { return isDragging_; }
    glm::vec2 targetPosition() const { return targetPosition_; }
    const std::vector<float>& snapPoints() const { return _targetLeftByIndex; }

    void SnapToChild(int childIndex);
    void SnapToNearestChild();
    void MoveToNext();
    void MoveToPrevious();
    void RecalculateSnapPoints();
    // The page whose snap point is nearest to the strip's x (0 without pages).
    int NearestIndex();
    // The index wrapped (loop) or clamped to the pages; 0 with fewer than two.
    int NormalizeIndex(int index) const;

    void OnBeginDrag(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
    void OnEndDrag(engine::ui::PointerEventData& e) override;

  protected:
    // Lays out, jumps to the current page and attaches the page buttons.
    void OnEnable() override;
    // Glides toward the target.
    void Update() override;
    // Watches the viewport width and the page count.
    void LateUpdate() override;
    // Detaches the page buttons.
    void OnDisable() override;

  private:
    float CanvasScale() const;
    float ItemWidth(engine::ui::RectTransform& page) const;
    std::vector<engine::ui::RectTransform*> Pages() const;
    int PageCount() const { return int(Pages().size()); }
    float ViewportWidth() const;
    void ApplyEdgePadding(float s);
    void ApplySpacing();
    void ApplyTargetWidth(float s);
    void EnsureSnapPoints();
    void NotifyIndexChanged(int index);
    void AttachButtons();
    void DetachButtons();
    glm::vec2 StripPosition() const;
    void SetStripPosition(glm::vec2 p);

    int currentIndex_ = 0;
    bool isSnapping_ = false;
    bool isDragging_ = false;
    glm::vec2 targetPosition_{0, 0};
    glm::vec2 dragStartPosition_{0, 0};
    glm::vec2 contentStartPosition_{0, 0};
    float totalDragDistance_ = 0.0f;
    std::vector<float> _targetLeftByIndex;
    float _lastViewportWidth = -1.0f;
    int _lastChildCount = -1;
    engine::ui::UIEvent<>::Token leftToken_ = 0;
    engine::ui::UIEvent<>::Token rightToken_ = 0;
    engine::Ref<engine::ui::Button> attachedLeft_;
    engine::Ref<engine::ui::Button> attachedRight_;
};
