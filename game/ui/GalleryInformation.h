#pragma once
// Two references the gallery's scene keeps together: the scroll view that
// carries the pages and the button that opens the album. No behaviour.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

class GalleryInformation : public engine::Component {
  public:
    engine::Ref<engine::GameObject> ScrollView;
    engine::Ref<engine::GameObject> AlbumButton;
};
