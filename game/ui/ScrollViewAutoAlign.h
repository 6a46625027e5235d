#pragma once
// A simpler horizontal pager for a scroll view: every page gets one fixed
// size, the strip follows the finger, and on release it glides to the
// previous, the same or the next page depending on how far the finger
// travelled against a fraction of the page width. Never wraps; a drag moves
// at most one page. Turns off the scroll view's own horizontal scrolling.
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {
class HorizontalLayoutGroup;
class RectTransform;
class ScrollRect;
}  // namespace engine::ui

class ScrollViewAutoAlign : public engine::Component,
                            public engine::ui::IBeginDragHandler,
                            public engine::ui::IDragHandler,
                            public engine::ui::IEndDragHandler {
  public:
    // --- set by whoever adds the component, before it wakes ---
    engine::Ref<engine::ui::ScrollRect> scrollRect;  // the one on this object when not set
    engine::Ref<engine::ui::RectTransform> content;
    engine::Ref<engine::ui::HorizontalLayoutGroup> layoutGroup;
    engine::Ref<engine::ui::RectTransform> albumContents;  // the viewport
    float paddingLeft = 700.0f;
    float paddingRight = 700.0f;
    float spacing = 100.0f;
    float childWidth = 600.0f;
    float childHeight = 600.0f;
    float snapSpeed = 10.0f;
    float snapThreshold = 10.0f;
    float dragThreshold = 0.3f;
    int initialChildIndex = 0;

    float PaddingLeft() const { return paddingLeft; }
    void SetPaddingLeft(float v);
    float PaddingRight() const { return paddingRight; }
    void SetPaddingRight(float v);
    float Spacing() const { return spacing; }
    void SetSpacing(float v);
    float ChildWidth() const { return childWidth; }
    void SetChildWidth(float v);
    float ChildHeight() const { return childHeight; }
    void SetChildHeight(float v);
    float DragThreshold() const { return dragThreshold; }
    // Clamped to 0.1 .. 1.
    void SetDragThreshold(float v);
    int CurrentChildIndex() const { return currentChildIndex; }
    bool isSnapping() const { return isSnapping_; }
    bool isDragging() const { return isDragging_; }

    void ApplyLayoutSettings();
    // The page whose left edge is nearest the viewport's left edge.
    int GetCurrentChildIndex() const;
    // The strip position that shows page `childIndex`.
    glm::vec2 GetChildCenterPosition(int childIndex) const;
    void SnapToChild(int childIndex);
    void SnapToNearestChild();
    void MoveToNext();
    void MoveToPrevious();

    void OnBeginDrag(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
    void OnEndDrag(engine::ui::PointerEventData& e) override;

  protected:
    // Reads the layout and puts the strip on the initial page at once.
    void OnEnable() override;
    // Applies the layout and turns the scroll view's horizontal scrolling off.
    void Start() override;
    // Glides toward the target.
    void Update() override;

  private:
    int PageCount() const;
    void SyncFromLayout();
    glm::vec2 StripPosition() const;
    void SetStripPosition(glm::vec2 p);

    int currentChildIndex = 0;
    bool isSnapping_ = false;
    bool isDragging_ = false;
    glm::vec2 targetPosition{0, 0};
    glm::vec2 dragStartPosition{0, 0};
    glm::vec2 contentStartPosition{0, 0};
    float totalDragDistance = 0.0f;
};
