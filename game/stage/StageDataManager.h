#pragma once
// Turns a stage number into a populated lane: loads the stage file (cached),
// maps numbers beyond the last file onto a repeating cycle, clears the old
// stage, places the player and spawns every lane object from its template.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/common/Singleton.h"
#include "game/stage/StageData.h"
#include "game/stage/StageFile.h"

class StageDataManager : public Singleton<StageDataManager> {
  public:
    // Probed stage files stop here when every one of them exists.
    static constexpr int kMaxProbedStages = 100;
    // Each wrap of the stage list raises the targets' levels by this much.
    static constexpr int kLevelsPerCycle = 15;

    // Not read: targets go under the object tagged "Enemies" at spawn time.
    engine::Ref<engine::Transform> enemiesParent;
    std::map<int, std::shared_ptr<const StageData>> stageDataCache;
    // Scene-set: the lane stage files must keep their objects on.
    StageLimits limits;

    // The record of stage `stageNumber` (cached, or mapped onto the cycle),
    // or null when the file is empty, broken, or there is no stage at all.
    // A refused file is logged once with its name and why, and stays
    // refused until its cache entry is cleared.
    std::shared_ptr<const StageData> LoadStageData(int stageNumber);
    // Clears the lane, loads the stage and spawns it under "Stage_<n>". When
    // stage n cannot be played the next good stage is spawned in its place,
    // with a notice; when none can, the lane stays empty and NoStageLoaded()
    // holds.
    void LoadAndSpawnStage(int stageNumber);
    // True when the live loader's last LoadAndSpawnStage found no stage that
    // can be played. Asks no loader into being: a scene without one has a stage.
    static bool NoStageLoaded() { return noStage_; }
    // Removes every spawned stage parent with its objects and every target.
    void ClearStageObjects();
    // Applies the player record and spawns every lane object of `stageData`.
    void SpawnStageObjects(const StageData* stageData, engine::Transform* parent);
    void ClearStageDataCache(int stageNumber);
    void ClearAllCache();
    // The numbers of the stage files present, ascending.
    std::vector<int> GetAllStageNumbers();
    // Captures the scene's player and lane objects into a record.
    StageData CreateStageDataFromScene(int stageNumber, const std::string* stageName = nullptr);
    // Writing stage files is an authoring step outside the game: logs only.
    void SaveStageData(const StageData& stageData);

  protected:
    // When created: the first loader wins; a later one removes its object.
    void Awake() override;
    // The lane's state goes with the loader that found it.
    void OnDestroy() override;

  private:
    static std::string GetJsonResourcePath(int stageNumber);
    engine::GameObject* SpawnObjectFromData(const StageObjectData& objData,
                                            engine::Transform* parent);
    void SetupObjectComponents(engine::GameObject* obj, const StageObjectData& objData);
    std::shared_ptr<const StageData> MapOntoCycle(int stageNumber);
    bool cycleNoted_ = false;
    // The last L such that stage files 1 to L all exist (at most kMaxProbedStages).
    int LastStage() const;
    // The next stage after `stageNumber` that can be played, wrapping to the
    // first; 0 when there is none. `data` is its record.
    int NextGoodStage(int stageNumber, std::shared_ptr<const StageData>& data);
    std::shared_ptr<const StageData> Refuse(int stageNumber, const std::string& why);
    // The template an object record spawns from; empty when there is none.
    static std::string TemplateFor(const StageObjectData& objData);
    // "StageData/Stage_3.json" for the record spawned now, for messages.
    std::string SourceOf(const StageData* data) const;

    // Stage numbers whose file was refused (already told).
    std::map<int, std::string> refused_;
    static inline bool noStage_ = false;
    bool loaded_ = false;  // this loader has set noStage_
    // The file of the stage being spawned, and which object, for messages.
    std::string spawningFrom_;
    int spawningIndex_ = -1;
};
