/*
 * Connects each listed button to a click listener on waking; a click copies the sprite of the
 * button's own picture into the panel's image and activates the panel. Open checks every piece
 * before it changes anything, so a failed lookup leaves the panel as it was.
 */
#include "game/ui/ShowAlbum.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace {
constexpr engine::Logger kLog{"ShowAlbum"};
}  // namespace

// Null stands for a missing panel, child or Image alike; the callers do the logging.
engine::ui::Image* ShowAlbum::FindPanelImage() const {
    engine::GameObject* panel = albumPanel.get();
    if (!panel) return nullptr;
    engine::Transform* child = panel->transform().Find("AlbumImage");
    return child ? child->gameObject().GetComponent<engine::ui::Image>() : nullptr;
}

void ShowAlbum::Awake() {
    if (albumPanel) {
        albumPanelImage = FindPanelImage();
        if (!albumPanelImage) kLog.Warning("AlbumPanel 안에 'AlbumImage' 오브젝트가 없습니다.");
    } else {
        kLog.Warning("AlbumPanel 이 할당되지 않았습니다.");
    }
    // The listeners hold references rather than raw pointers and resolve them on each click, so a
    // viewer or button that is gone makes the click do nothing.
    engine::Ref<ShowAlbum> self(this);
    for (const engine::Ref<engine::ui::Button>& ref : buttons) {
        engine::ui::Button* button = ref.get();
        if (!button) continue;
        engine::Ref<engine::ui::Button> target(button);
        button->onClick.AddListener([self, target] {
            ShowAlbum* viewer = self.get();
            engine::ui::Button* b = target.get();
            if (viewer && b) viewer->Open(*b);
        });
    }
}

void ShowAlbum::Open(engine::ui::Button& button) {
    const std::string name = button.gameObject().name();
    engine::Transform* album = button.transform().Find("Album");
    if (!album) {
        kLog.Warning("버튼 '" + name + "'의 자식 중 'Album' 오브젝트를 찾을 수 없습니다.");
        return;
    }
    auto* image = album->gameObject().GetComponent<engine::ui::Image>();
    if (!image) {
        kLog.Warning("'" + name + "/Album' 오브젝트에 Image 컴포넌트가 없습니다.");
        return;
    }
    engine::GameObject* panel = albumPanel.get();
    if (!panel) {
        kLog.Warning("AlbumPanel 이 할당되지 않았습니다.");
        return;
    }
    // Tries again when waking found no image, for example because the panel was assigned later.
    if (!albumPanelImage) albumPanelImage = FindPanelImage();
    engine::ui::Image* target = albumPanelImage.get();
    if (!target) {
        kLog.Warning(
            "AlbumPanel 안에 'AlbumImage' 오브젝트 또는 Image 컴포넌트를 찾을 수 "
            "없습니다.");
        return;
    }
    // Set before the panel is activated, so it does not come up with the previous picture.
    target->SetSprite(image->sprite());
    panel->SetActive(true);
}
