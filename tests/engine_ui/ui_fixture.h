#pragma once
// Shared set-up for the interface tests: a fresh engine (its screen is
// 1080 x 1920, no insets) and helpers that build rectangles in code.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/EngineTest.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;

class UiTest : public EngineTest {
  protected:
    // A screen-space canvas with the default scaler.
    static RectTransform* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name);
        go->AddComponent<CanvasScaler>();
        go->AddComponent<Canvas>()->SetSortingOrder(sortingOrder);
        Canvas::ForceUpdateCanvases();
        return static_cast<RectTransform*>(&go->transform());
    }

    // A point-anchored rectangle whose bottom-left corner sits at `min` of
    // the parent's bottom-left corner (pivot bottom-left).
    static RectTransform* MakeRect(const std::string& name, Transform* parent, glm::vec2 min,
                                   glm::vec2 size) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
        auto* rt = static_cast<RectTransform*>(&go->transform());
        rt->SetPivot({0, 0});
        rt->SetLayoutValues({0, 0}, {0, 0}, min, size);
        return rt;
    }

    static Image* MakeImage(const std::string& name, Transform* parent, glm::vec2 min,
                            glm::vec2 size, Color color = Color::White()) {
        RectTransform* rt = MakeRect(name, parent, min, size);
        auto* img = rt->gameObject().AddComponent<Image>();
        img->SetColor(color);
        return img;
    }
};

}  // namespace uitest
