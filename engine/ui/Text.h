#pragma once
// A text label on a canvas. It shares the TextLabel interface with the 3D
// labels, so game code can hold either kind. Sizes for layout are estimated
// from the character count (the same with or without a window).
#include <string>

#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"

namespace engine::ui {

class Text : public Graphic, public TextLabel, public ILayoutElement {
  public:
    const std::string& text() const override { return text_; }
    void SetText(std::string text) override {
        if (text == text_) return;
        text_ = std::move(text);
        SetLayoutInputsDirty();  // its preferred size
    }
    Color color() const override { return Graphic::color(); }
    void SetColor(Color c) override { Graphic::SetColor(c); }
    // Line height in reference units (canvas units).
    float fontSize() const { return fontSize_; }
    void SetFontSize(float size);
    TextAlign alignment() const { return alignment_; }
    void SetAlignment(TextAlign a) { alignment_ = a; }
    bool bold() const { return bold_; }
    void SetBold(bool b) { bold_ = b; }
    // Texts are labels, not touch targets, unless asked.
    Text() { SetRaycastTarget(false); }

    // Estimated size of the text on one line per '\n': 0.55 x font size per
    // character (UTF-8 code points), 1.2 x font size per line.
    glm::vec2 EstimateSize() const;

    void PopulateDrawItems(std::vector<DrawItem>& out, float alpha) const override;

    float minWidth() const override { return 0; }
    float preferredWidth() const override { return EstimateSize().x; }
    float flexibleWidth() const override { return -1; }
    float minHeight() const override { return 0; }
    float preferredHeight() const override { return EstimateSize().y; }
    float flexibleHeight() const override { return -1; }

  protected:
    void OnEnable() override { SetLayoutInputsDirty(); }
    void OnDisable() override { SetLayoutInputsDirty(); }

  private:
    std::string text_;
    float fontSize_ = 36;
    TextAlign alignment_ = TextAlign::MiddleCenter;
    bool bold_ = false;
};

}  // namespace engine::ui
