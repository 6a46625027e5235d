#pragma once
// The face an upgrade shows while the gold is short: the price, and an "AD"
// badge with the play icon (a watched ad pays it). While no rewarded ad is
// loaded the face reads unavailable and the button takes no press, so the
// player is not sent into "No ad available" again and again.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace content {

class UpgradeAdFace : public engine::Component {
  public:
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::GameObject> face;     // shown by UI_Manager while the gold is short
    engine::Ref<engine::ui::Text> goldPrice;  // the gold face's price, which UI_Manager sets
    engine::Ref<engine::ui::Text> price;      // this face's copy of it
    engine::Ref<engine::ui::Image> back;      // orange while an ad is ready, grey without
    engine::Ref<engine::ui::Text> state;      // the badge: "AD", or "NO AD" while none is ready
    engine::Ref<engine::GameObject> play;     // the badge's play icon, shown with "AD"
    engine::SpritePtr ready, unavailable;
    // Which upgrade: the start level, or else the income.
    bool startLevel = true;

    // Whether the face shows an ad that can be watched now.
    bool Available() const { return available_; }

    // Follows the gold and the ad at once (also called every frame).
    void Refresh();

  protected:
    // Follows the gold and the upgrade's level as they change.
    void OnEnable() override;
    void OnDisable() override;
    // Every frame: the ad's readiness changes on the network's time.
    void Update() override;

  private:
    void OnChanged(int) { Refresh(); }

    bool available_ = true;
    bool shown_ = false;
    bool first_ = true;
};

}  // namespace content
