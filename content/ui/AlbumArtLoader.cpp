#include "content/ui/AlbumArtLoader.h"

#include "content/roster/Roster.h"
#include "engine/render/Texture.h"
#include "game/data/GirlInfo.h"
#include "game/ui/GalleryPanelController.h"

namespace content {

bool AlbumArtLoader::Load(int g) {
    GalleryPanelController* panel = gallery.get();
    GirlInfo* info = panel ? panel->GirlAt(g) : nullptr;
    if (!info) return false;
    bool missing = false;
    for (const auto& sprite : info->albumSprites) missing = missing || !sprite;
    if (!missing) return false;
    FillAlbumSprites(*info, g);
    // Drawn with the time frames have to spare, so paging on finds them ready.
    for (const auto& sprite : info->albumSprites)
        if (sprite) engine::EarlyDraws::Request(sprite->texture());
    return true;
}

void AlbumArtLoader::OnPageShown(int g) {
    // Raised from inside the page redraw: draw again with the pictures in.
    GalleryPanelController* panel = gallery.get();
    if (panel && Load(g)) panel->UpdatePage(g);
}

void AlbumArtLoader::Update() {
    GalleryPanelController* panel = gallery.get();
    if (!panel || !panel->gameObject().activeInHierarchy()) return;
    const int n = int(panel->grils.size());
    if (n == 0) return;
    const int current = panel->CurrentIndex();
    for (int d : {1, -1, 2, -2})
        if (Load(((current + d) % n + n) % n)) return;  // one a frame keeps frames short
}

void AlbumArtLoader::OnEnable() {
    if (subscribed_) return;
    token_ = GalleryPanelController::onPageShown.Subscribe(this, &AlbumArtLoader::OnPageShown);
    subscribed_ = true;
}

void AlbumArtLoader::OnDisable() {
    if (!subscribed_) return;
    GalleryPanelController::onPageShown.Unsubscribe(token_);
    subscribed_ = false;
}

}  // namespace content
