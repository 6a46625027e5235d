#pragma once
// The gallery panel: one collected character per page with her image,
// profile, waiting copies and three album slots. A press on a slot's lock
// button spends one waiting copy on that picture (a heart flies from the
// count to the slot); a full picture opens full size from its slot. Pictures
// unlock in order. Characters never collected show as a black silhouette
// with "???" for every profile text. All counts live in the progress store.
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/routine/Routine.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui
class GirlInfo;

class GalleryPanelController : public engine::Component {
  public:
    // One album picture's slot.
    struct AlbumSlot {
        engine::Ref<engine::ui::Image> albumImage;
        // Opens the picture full size; usable only once it is unlocked.
        engine::Ref<engine::GameObject> slotButton;
        engine::Ref<engine::GameObject> lockOverlay;
        engine::Ref<engine::ui::Text> lockText;
        engine::Ref<engine::GameObject> sliderObject;
        // Shown while the picture cannot be progressed yet.
        engine::Ref<engine::GameObject> lockedObject;
        // Spends one copy on this picture.
        engine::Ref<engine::ui::Button> lockImageButton;
    };

    static constexpr int kPictures = 3;

    // Raised with the page index every time a page is drawn for a new index
    // or for the first time since the panel opened.
    static engine::Event<int> onPageShown;
    // Raised after a lock press changed a picture: (stack id, picture,
    // progress, unlocked).
    static engine::Event<int, int, int, bool> onAlbumChanged;

    // --- set by the gallery assembly (content/ui/Gallery.cpp) ---
    std::vector<engine::Ref<GirlInfo>> grils;
    engine::Ref<engine::ui::Text> pageText;
    engine::Ref<engine::ui::Text> girlCountText;
    engine::Ref<engine::GameObject> albumPanel;
    engine::Ref<engine::GameObject> getCountUI;
    engine::Prefab flyingHeartTemplate;
    engine::Ref<engine::ui::Image> albumImage;
    std::vector<AlbumSlot> albumSlots = std::vector<AlbumSlot>(kPictures);
    bool loop = true;
    engine::Ref<engine::GameObject> profileObject;
    engine::Ref<engine::GameObject> Gril_Representative_Image;
    engine::Ref<engine::GameObject> Tutorial_Panel_2;

    int CurrentIndex() const { return currentIndex_; }

    // Bound to the page buttons.
    void MoveToNext();
    void MoveToPrevious();
    // Bound to the full-size picture's close button.
    void CloseAlbumPanel();

    // Shows page `index` (wrapped with loop, else clamped) and redraws it.
    void UpdatePage(int index);
    void OnAlbumSlotClicked(int slot);
    void OnLockButtonClicked(int slot);
    void OnGirlGetCountChanged(int stackId, int count);
    void UpdateTutorialPanel2();

    // True when character `g` is shown uncovered (see the revealed rule).
    bool IsRevealed(int g) const;
    // True when picture `s` of character `g` can take a copy now.
    bool IsFillable(int g, int s) const;
    // The character record of page `g`, or nullptr.
    GirlInfo* GirlAt(int g) const;

  protected:
    // Redraws the page it was left on and evaluates the gallery tutorial;
    // waits frame by frame for the progress store when it does not exist yet.
    void OnEnable() override;
    // Attaches the slot and lock handlers and subscribes to the count event.
    void Start() override;
    // Removes every handler and the subscription.
    void OnDestroy() override;

  private:
    void UpdateRepresentativeImage(int g);
    void UpdateProfile(int g);
    void UpdateGirlCount(int g);
    void UpdateAlbumSlots(int g);
    void ClearAlbumSlots();
    void OpenAlbumPanel(const engine::SpritePtr& sprite);
    void PlayFlyingHeartAnimation(int slot);
    bool ValidPage(int g) const { return g >= 0 && g < int(grils.size()); }
    engine::Routine WaitForStore();

    int currentIndex_ = 0;
    int lastShown_ = -1;
    engine::Event<int, int>::Token countToken_ = 0;
    bool subscribed_ = false;
};
