#pragma once
// The content of one stage file: the player record and the lane objects in
// spawn order. Plain values, cached and reused for any number of spawns.
#include <string>
#include <vector>

#include "game/stage/PlayerData.h"
#include "game/stage/StageObjectData.h"

class StageData {
  public:
    int stageNumber = 1;
    std::string stageName = "Stage 1";
    PlayerData playerData;
    std::vector<StageObjectData> objects;

    StageData() = default;
    StageData(int stageNum, std::string name) : stageNumber(stageNum), stageName(std::move(name)) {}
};

template <class Io>
void JsonFields(Io& io, StageData& d) {
    io.Field("stageNumber", d.stageNumber);
    io.Field("stageName", d.stageName);
    io.Field("playerData", d.playerData);
    io.Field("objects", d.objects);
}
