#pragma once
// Gives the gallery's pages their album pictures when they are first needed
// instead of at start-up: the page being shown at once (and redrawn), its
// neighbours one per frame while the gallery is open. The pictures draw
// themselves when first shown; a neighbour's are asked for ahead, so a
// renderer with time to spare has them ready when paging on.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

class GalleryPanelController;

namespace content {

class AlbumArtLoader : public engine::Component {
  public:
    engine::Ref<GalleryPanelController> gallery;

    // Fills page `g`'s pictures when they are missing; true when it drew.
    bool Load(int g);

  protected:
    // Listens for pages being shown.
    void OnEnable() override;
    // Fills one neighbour of the current page.
    void Update() override;
    void OnDisable() override;

  private:
    void OnPageShown(int g);
    engine::Event<int>::Token token_ = 0;
    bool subscribed_ = false;
};

}  // namespace content
