#pragma once
// A tab bar: each tab has an active look (shown while selected), an inactive
// look (shown otherwise; clicking it selects the tab) and a panel. Selecting
// a tab hides every other tab's panel and active look. The initial selection
// is whatever the scene shows; nothing changes until the first click.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
}

namespace shell {

struct ScenePair {
    engine::Ref<engine::ui::Button> activeButton;
    engine::Ref<engine::ui::Button> inactiveButton;
    engine::Ref<engine::GameObject> Panel;
};

class SceneController : public engine::Component {
  public:
    // Set before the component wakes, by the gallery assembly (content/ui/Gallery.cpp).
    void SetPairs(std::vector<ScenePair> pairs) { Pairs = std::move(pairs); }
    const std::vector<ScenePair>& pairs() const { return Pairs; }

  protected:
    // Makes sure input reaches the interface and hooks every inactive look.
    void Awake() override;

  private:
    void OnButtonClicked(const ScenePair& pair);
    void InActivateAll();

    std::vector<ScenePair> Pairs;
};

}  // namespace shell
