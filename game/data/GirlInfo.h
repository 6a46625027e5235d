#pragma once
// One collectable character's record: the images that show her, the three
// album pictures with the copies each needs, and her profile texts. Plain
// data; the gallery and the end-of-run panel read it.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Texture.h"

class GirlInfo : public engine::Component {
  public:
    static constexpr int kAlbumPictureCount = 3;

    engine::SpritePtr representativeSprite;
    engine::SpritePtr profileSprite;
    // Picture s for s = 0, 1, 2; starts as three empty entries.
    std::array<engine::SpritePtr, kAlbumPictureCount> albumSprites{};
    // Copies needed per picture; 0 or less means the picture cannot be progressed.
    int unlockCountStage1 = 0;
    int unlockCountStage2 = 0;
    int unlockCountStage3 = 0;
    std::string girlName;
    std::string girlAge;
    std::string girlBirthday;
    std::string girlbwh;

    // Copies needed for picture `stageIndex` (0..2); 0 for any other index.
    int UnlockCount(int stageIndex) const;
};
