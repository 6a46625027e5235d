/*
 * Lays out a horizontal strip of pages, derives one strip x per page and moves the strip between
 * those positions. RecalculateSnapPoints writes padding and spacing to the layout group, then
 * computes the snap points that snapping reads. Buttons, a released drag and direct calls all end
 * in SnapToChild, which sets index and target; Update glides there and reports arrival. A drag
 * cancels a running glide. LateUpdate recomputes the points when the viewport width or child count
 * changes.
 */
#include "game/ui/SnapPager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace ui = engine::ui;

std::vector<ui::RectTransform*> SnapPager::Pages() const {
    std::vector<ui::RectTransform*> pages;
    if (ui::RectTransform* strip = content.get())
        for (engine::Transform* child : strip->children())
            if (auto* rect = dynamic_cast<ui::RectTransform*>(child)) pages.push_back(rect);
    return pages;
}

float SnapPager::CanvasScale() const {
    if (!respectCanvasScaler) return 1.0f;
    const ui::Canvas* canvas = gameObject().GetComponentInParent<ui::Canvas>();
    const float s = canvas ? canvas->scaleFactor() : 1.0f;
    // Callers divide by this scale, so zero or less becomes 1.
    return s > 0 ? s : 1.0f;
}

float SnapPager::ViewportWidth() const {
    const ui::RectTransform* view = albumContents.get();
    return view ? view->rect().width : 0.0f;
}

// Forces a layout pass, then takes the first positive width among the laid-out rectangle, the
// page's LayoutElement and the layout system's preferred width. The last resort is sizeDelta held
// to at least 1, so the result is never zero.
float SnapPager::ItemWidth(ui::RectTransform& page) const {
    ui::Canvas::ForceUpdateCanvases();
    ui::LayoutRebuilder::ForceRebuildLayoutImmediate(&page);
    if (page.rect().width > 0) return page.rect().width;
    if (auto* element = page.gameObject().GetComponent<ui::LayoutElement>();
        element && !element->ignoreLayout() && element->preferredWidth() > 0)
        return element->preferredWidth();
    if (float preferred = ui::LayoutUtility::GetPreferredWidth(page); preferred > 0)
        return preferred;
    return std::max(page.sizeDelta().x, 1.0f);
}

int SnapPager::NormalizeIndex(int index) const {
    const int n = PageCount();
    if (n < 2) return 0;
    // C++ remainders keep the sign, so n is added before the second one: with 5 pages, -1 stays
    // -1, then becomes 4.
    if (loop) return ((index % n) + n) % n;
    return std::clamp(index, 0, n - 1);
}

// A page's own x-scale seen from the canvas, so the canvas scale is not
// counted twice (it is already in s).
static float ScaleInCanvas(const ui::RectTransform& page, float s) {
    return page.lossyScale().x / s;
}

// Pads each end by half the viewport minus half the outer page, so the first and last page can be
// centred. The sum is done in pixels and divided back to layout units: viewport 1000, page 800, s
// 2 and page scale 1 give (1000 - 800) / 2 = 100.
void SnapPager::ApplyEdgePadding(float s) {
    ui::HorizontalLayoutGroup* layout = layoutGroup.get();
    const std::vector<ui::RectTransform*> pages = Pages();
    if (!autoEdgePadding || !layout || !albumContents || !content || pages.empty()) return;
    engine::Transform* strip = content.get();
    if (!dynamic_cast<ui::RectTransform*>(strip->GetChild(0)) ||
        !dynamic_cast<ui::RectTransform*>(strip->GetChild(strip->childCount() - 1)))
        return;
    ui::RectTransform& first = *pages.front();
    ui::RectTransform& last = *pages.back();
    const float half = s * ViewportWidth() / 2.0f;
    const float extra = std::max(0.0f, extraOuterPaddingPx);
    const float wFirst = ItemWidth(first), wLast = ItemWidth(last);
    const float left =
        (std::max(0.0f, half - s * wFirst * ScaleInCanvas(first, s) / 2.0f) + extra) / s;
    const float right =
        (std::max(0.0f, half - s * wLast * ScaleInCanvas(last, s) / 2.0f) + extra) / s;
    ui::RectOffset padding = layout->padding();
    padding.left = int(std::nearbyint(left));  // halves go to the even neighbour
    padding.right = int(std::nearbyint(right));
    layout->SetPadding(padding);
}

// Makes one page plus its gap as wide as the viewport: viewport 1000 and reference page 800 give
// 200. A page wider than the viewport gives 0.
void SnapPager::ApplySpacing() {
    ui::HorizontalLayoutGroup* layout = layoutGroup.get();
    if (!layout || !albumContents || !content) return;
    if (useCustomSpacing) {
        layout->SetSpacing(spacing);
        return;
    }
    const std::vector<ui::RectTransform*> pages = Pages();
    const int n = content->childCount();
    if (n == 0) {
        layout->SetSpacing(0);
        return;
    }
    const int ref = std::clamp(spacingReferenceIndex, 0, n - 1);
    auto* page = dynamic_cast<ui::RectTransform*>(content->GetChild(ref));
    layout->SetSpacing(page ? std::max(0.0f, ViewportWidth() - ItemWidth(*page)) : 0.0f);
}

// Replaces the spacing from ApplySpacing so that padding, pages and gaps together fill a target
// width in pixels. With s 1, target 1000, padding 50 on each side and three pages of 200, the two
// gaps get (1000 - 700) / 2 = 150.
void SnapPager::ApplyTargetWidth(float s) {
    ui::HorizontalLayoutGroup* layout = layoutGroup.get();
    if (useCustomSpacing || !autoFitSpacing || !layout || !content) return;
    const std::vector<ui::RectTransform*> pages = Pages();
    const int n = int(pages.size());
    if (n < 2) {
        layout->SetSpacing(0);
        return;
    }
    float sum = 0;
    for (ui::RectTransform* page : pages) sum += s * ItemWidth(*page) * ScaleInCanvas(*page, s);
    const float target =
        targetTotalWidthPx > 0 ? targetTotalWidthPx : s * ViewportWidth() + targetTotalWidthExtraPx;
    const float L = float(layout->padding().left), R = float(layout->padding().right);
    layout->SetSpacing(std::max(0.0f, (target - (s * L + s * R + sum)) / float(n - 1) / s));
}

void SnapPager::RecalculateSnapPoints() {
    _targetLeftByIndex.clear();
    ui::RectTransform* strip = content.get();
    if (!strip) return;
    const float s = CanvasScale();
    // Padding goes first because the target width subtracts it; the target width goes last because
    // it overrides the spacing.
    ApplyEdgePadding(s);
    ApplySpacing();
    ApplyTargetWidth(s);
    ui::Canvas::ForceUpdateCanvases();
    ui::LayoutRebuilder::ForceRebuildLayoutImmediate(strip);

    const float V = ViewportWidth();
    const ui::HorizontalLayoutGroup* layout = layoutGroup.get();
    const float L = layout ? float(layout->padding().left) : 0.0f;
    const float R = layout ? float(layout->padding().right) : 0.0f;
    const float sp = layout ? layout->spacing() : 0.0f;
    std::vector<float> widths;
    for (ui::RectTransform* page : Pages()) widths.push_back(ItemWidth(*page));
    float D = L + R;
    for (std::size_t i = 0; i < widths.size(); ++i)
        D += widths[i] + (i + 1 < widths.size() ? sp : 0.0f);
    // The strip may move left only until its right end meets the viewport's; a strip that fits has
    // no travel, so its points are all 0.
    const float minX = V - D < 0 ? V - D : 0.0f;
    float e = L;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const float w = widths[i];
        // The x that brings the page's middle to the viewport's middle, held within the travel.
        // With viewport 1000, padding 100, two pages of 800 and spacing 200, page 0 has its middle
        // at 500 and gets 0, page 1 at 1500 and gets -1000.
        const float px = std::clamp(s * (V / 2 - (e + w / 2)), s * minX, 0.0f);
        _targetLeftByIndex.push_back(px / s);
        e += w + (i + 1 < widths.size() ? sp : 0.0f);
    }
    _lastViewportWidth = albumContents ? V : -1.0f;
    _lastChildCount = strip->childCount();
    // A glide under way is aimed at the page's new position, or it would end at the old one.
    if (isSnapping_ && !_targetLeftByIndex.empty()) {
        const int i = std::clamp(currentIndex_, 0, int(_targetLeftByIndex.size()) - 1);
        targetPosition_ = {_targetLeftByIndex[std::size_t(i)], StripPosition().y};
    }
}

void SnapPager::EnsureSnapPoints() {
    if (_targetLeftByIndex.empty() || !content ||
        int(_targetLeftByIndex.size()) != content->childCount())
        RecalculateSnapPoints();
}

glm::vec2 SnapPager::StripPosition() const {
    const ui::RectTransform* strip = content.get();
    return strip ? strip->anchoredPosition() : glm::vec2(0, 0);
}

void SnapPager::SetStripPosition(glm::vec2 p) {
    if (ui::RectTransform* strip = content.get()) strip->SetAnchoredPosition(p);
}

int SnapPager::NearestIndex() {
    if (!content || PageCount() == 0) return 0;
    EnsureSnapPoints();
    const float x = StripPosition().x;
    int best = 0;
    // Only a strictly nearer page wins, so pages sharing a clamped snap point resolve to the
    // lowest index.
    for (int i = 1; i < int(_targetLeftByIndex.size()); ++i)
        if (std::abs(_targetLeftByIndex[std::size_t(i)] - x) <
            std::abs(_targetLeftByIndex[std::size_t(best)] - x))
            best = i;
    return best;
}

void SnapPager::NotifyIndexChanged(int index) {
    index = NormalizeIndex(index);
    if (index == currentIndex_) return;
    currentIndex_ = index;
    onIndexChanged.Invoke(currentIndex_);
}

// Starts the glide without moving the strip. The index event fires here, at the start; onSnapped
// fires from Update on arrival.
void SnapPager::SnapToChild(int childIndex) {
    if (!content || PageCount() == 0) return;
    const int index = NormalizeIndex(childIndex);
    EnsureSnapPoints();
    NotifyIndexChanged(index);
    if (index >= int(_targetLeftByIndex.size())) return;
    targetPosition_ = {_targetLeftByIndex[std::size_t(index)], StripPosition().y};
    isSnapping_ = true;
}

void SnapPager::SnapToNearestChild() {
    if (!content || PageCount() == 0) return;
    SnapToChild(NearestIndex());
}

void SnapPager::MoveToNext() {
    if (!content || PageCount() == 0) return;
    SnapToChild(currentIndex_ + 1);
}

void SnapPager::MoveToPrevious() {
    if (!content || PageCount() == 0) return;
    SnapToChild(currentIndex_ - 1);
}

void SnapPager::Update() {
    if (!isSnapping_ || isDragging_ || !content) return;
    // Covers a share of the remaining distance: speed 10 and a 0.016 s frame give 16%. The cap at
    // 1 keeps a long frame from overshooting.
    const float t = std::clamp(snapSpeed * engine::Time::deltaTime(), 0.0f, 1.0f);
    const glm::vec2 p = StripPosition();
    const glm::vec2 next = p + (targetPosition_ - p) * t;
    if (glm::length(targetPosition_ - next) < snapThreshold) {
        SetStripPosition(targetPosition_);
        // Cleared before the event, so a listener can start another snap.
        isSnapping_ = false;
        onSnapped.Invoke(currentIndex_);
    } else {
        SetStripPosition(next);
    }
}

void SnapPager::LateUpdate() {
    if (!albumContents || !content) return;
    const float width = ViewportWidth();
    const int count = content->childCount();
    if (width == _lastViewportWidth && count == _lastChildCount) return;
    _lastViewportWidth = width;
    _lastChildCount = count;
    RecalculateSnapPoints();
    if (!isSnapping_ && !isDragging_) NotifyIndexChanged(NearestIndex());
}

void SnapPager::OnBeginDrag(ui::PointerEventData& e) {
    if (!content) return;
    if (ui::ScrollRect* scroll = scrollRect.get()) scroll->StopMovement();
    isSnapping_ = false;
    isDragging_ = true;
    dragStartPosition_ = e.position;
    contentStartPosition_ = StripPosition();
    totalDragDistance_ = 0;
}

void SnapPager::OnDrag(ui::PointerEventData& e) {
    if (!isDragging_ || !content) return;
    // Measured from the drag's start rather than summed per event; positive means the finger moved
    // right.
    totalDragDistance_ = e.position.x - dragStartPosition_.x;
    SetStripPosition({contentStartPosition_.x + totalDragDistance_, contentStartPosition_.y});
}

void SnapPager::OnEndDrag(ui::PointerEventData&) {
    if (!isDragging_) return;
    isDragging_ = false;
    const std::vector<ui::RectTransform*> pages = Pages();
    if (!content || pages.empty()) return;
    const int n = int(pages.size());
    int i = NearestIndex();
    auto* page = dynamic_cast<ui::RectTransform*>(content->GetChild(i));
    // The travel in pixels that turns a page: width 800, scale 1 and threshold 0.5 give 400.
    // Beyond it, a move to the right picks the previous page, a move to the left the next.
    const float limit =
        (page ? std::max(1.0f, ItemWidth(*page)) : 1.0f) * CanvasScale() * dragThreshold;
    if (totalDragDistance_ > limit)
        i = i > 0 ? i - 1 : (loop ? n - 1 : 0);
    else if (totalDragDistance_ < -limit)
        i = i < n - 1 ? i + 1 : (loop ? 0 : n - 1);
    SnapToChild(i);
}

// Detaches first, so repeated calls don't stack listeners. The callbacks hold a Ref and check it
// on each click, because a button can outlive the pager.
void SnapPager::AttachButtons() {
    DetachButtons();
    engine::Ref<SnapPager> self(this);
    if (ui::Button* left = pageLeftButton.get()) {
        leftToken_ = left->onClick.AddListener([self] {
            if (SnapPager* p = self.get()) p->MoveToPrevious();
        });
        attachedLeft_ = left;
    }
    if (ui::Button* right = pageRightButton.get()) {
        rightToken_ = right->onClick.AddListener([self] {
            if (SnapPager* p = self.get()) p->MoveToNext();
        });
        attachedRight_ = right;
    }
}

// Uses the remembered buttons, since the tokens belong to them even if the public fields were
// reassigned.
void SnapPager::DetachButtons() {
    if (ui::Button* left = attachedLeft_.get()) left->onClick.RemoveListener(leftToken_);
    if (ui::Button* right = attachedRight_.get()) right->onClick.RemoveListener(rightToken_);
    attachedLeft_ = nullptr;
    attachedRight_ = nullptr;
}

void SnapPager::OnEnable() {
    isSnapping_ = false;
    isDragging_ = false;
    RecalculateSnapPoints();
    const int n = PageCount();
    if (content && n > 0 && !_targetLeftByIndex.empty()) {
        const int i = std::clamp(currentIndex_, 0, int(_targetLeftByIndex.size()) - 1);
        SnapToChild(i);
        // SnapToChild only sets the target; placing the strip there skips the glide. With a
        // positive threshold the next Update finds no distance left and fires onSnapped.
        SetStripPosition(targetPosition_);
    }
    NotifyIndexChanged(NearestIndex());
    AttachButtons();
}

void SnapPager::OnDisable() {
    DetachButtons();
}
