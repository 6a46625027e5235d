/*
 * Loads numbered stage files, caches them and builds their objects in the scene. LoadAndSpawnStage
 * drives the work: it clears the old stage, asks LoadStageData for the record, falls back on
 * NextGoodStage when that fails, and hands the result to SpawnStageObjects. LoadStageData answers
 * from stageDataCache or refused_ before touching the file, and sends numbers without a file
 * through MapOntoCycle. Loading has to come before spawning, because the cycle count it leaves in
 * DataManager raises the targets' levels. CreateStageDataFromScene goes the other way and captures
 * a scene as a record.
 */
#include "game/stage/StageDataManager.h"
#include "game/common/Require.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <exception>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/json/JsonReader.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "game/common/Notices.h"
#include "game/gate/Gate.h"
#include "game/manager/DataManager.h"
#include "game/stage/SpawnTypes.h"
#include "game/woman/Woman.h"

namespace {

constexpr engine::Logger kLog{"StageDataManager"};
constexpr const char* kStageFolder = "StageData";
constexpr const char* kParentPrefix = "Stage_";

// Compares the type name from the stage file, not the tag, so the name MovingObstacle is not taken
// for MovingGate although both templates carry the same tag.
bool IsKind(const StageObjectData& objData, SpawnKind kind) {
    return objData.objectType == Spawn(kind).name;
}

std::string ParentName(int stageNumber) {
    return kParentPrefix + std::to_string(stageNumber);
}

// The stage file as a person finds it on disk, for messages.
std::string FileName(int stageNumber) {
    return std::string(kStageFolder) + "/" + ParentName(stageNumber) + ".json";
}

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

std::string Describe(const glm::vec3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
           ")";
}

void SetGate(Gate* gate, const StageObjectData& objData) {
    gate->Operator = objData.gateOperator;
    gate->Value = objData.gateValue;
    gate->UpdateGateText();
}

}  // namespace

void StageDataManager::Awake() {
    // Only the instance that Instance() reports survives; a duplicate takes its whole object with
    // it.
    if (Instance() != this) engine::Destroy(&gameObject());
}

void StageDataManager::OnDestroy() {
    // loaded_ is set when LoadAndSpawnStage reaches a result, so a duplicate that Awake removes
    // before it loads anything leaves the no-stage flag alone.
    if (loaded_) noStage_ = false;
}

std::string StageDataManager::GetJsonResourcePath(int stageNumber) {
    return std::string(kStageFolder) + "/" + ParentName(stageNumber);
}

// Returns shared, read-only data, or null when the stage cannot be had. A number past the last
// file is not cached under itself: the data is stored under the mapped file's number, so each such
// request goes through MapOntoCycle again and can renew mapCycle.
std::shared_ptr<const StageData> StageDataManager::LoadStageData(int stageNumber) {
    try {
        if (auto it = stageDataCache.find(stageNumber); it != stageDataCache.end()) {
            kLog.Info("stage " + std::to_string(stageNumber) + " found in cache");
            return it->second;
        }
        // Told once already; asking again changes nothing until the cache is cleared.
        if (refused_.count(stageNumber)) return nullptr;
        const std::string path = GetJsonResourcePath(stageNumber);
        std::optional<std::string> text = engine::Resources::LoadText(path);
        if (!text) {
            // A file that exists but gives no text is an error; only a number with no file at all
            // goes on to the cycle.
            if (engine::Resources::TextExists(path))
                return Refuse(stageNumber, FileName(stageNumber) + ": the file cannot be read");
            return MapOntoCycle(stageNumber);
        }
        if (text->empty()) {
            kLog.Warning("stage file is empty: " + path);
            refused_[stageNumber] = "empty";
            return nullptr;
        }
        StageFileResult read = ReadStageFile(*text, FileName(stageNumber), limits);
        if (!read.data) return Refuse(stageNumber, read.error);
        auto data = std::make_shared<const StageData>(std::move(*read.data));
        stageDataCache[stageNumber] = data;
        kLog.Info("loaded stage " + std::to_string(stageNumber) + " from " + path + " with " +
                  std::to_string(data->objects.size()) + " objects");
        return data;
    } catch (const std::exception& e) {
        // A standard exception thrown while reading becomes a refusal, so callers need only test
        // for null.
        return Refuse(stageNumber, "stage " + std::to_string(stageNumber) + ": " + e.what());
    }
}

// Records the refusal so that later loads of this number return null at once, without logging the
// error again, until the cache is cleared. The null result lets callers return this call directly.
std::shared_ptr<const StageData> StageDataManager::Refuse(int stageNumber, const std::string& why) {
    kLog.Error("cannot load " + why);
    refused_[stageNumber] = why;
    return nullptr;
}

// Counts unbroken files from 1: with stages 1, 2 and 4 on disk the answer is 2. Gives 0 when stage
// 1 is missing, and looks no further than kMaxProbedStages.
int StageDataManager::LastStage() const {
    int last = 0;
    for (int i = 1; i <= kMaxProbedStages; ++i) {
        if (!engine::Resources::TextExists(GetJsonResourcePath(i))) break;
        last = i;
    }
    return last;
}

// Every number handed back to LoadStageData here belongs to a file LastStage has just found, so
// the two methods do not call each other without end.
std::shared_ptr<const StageData> StageDataManager::MapOntoCycle(int stageNumber) {
    // Playing past the last file is normal: say so once, not on every load.
    if (!cycleNoted_) {
        cycleNoted_ = true;
        kLog.Info("stage file for stage " + std::to_string(stageNumber) +
                  " not found, mapping it onto the stage cycle");
    }
    const int last = LastStage();
    if (last < 1) {
        // Without stage 1 there is nothing to fall back on; asking for it
        // again would only repeat this probe.
        kLog.Error("stage file " + FileName(1) + " is missing: stage " +
                   std::to_string(stageNumber) +
                   " has no file and the stage cycle cannot start without it");
        return nullptr;
    }
    // Handled apart because the cycle starts at 2: with one file its length would be 0 and the
    // remainder below would divide by zero.
    if (last == 1) {
        kLog.Warning("last stage is " + std::to_string(last) + ", loading stage 1");
        return LoadStageData(1);
    }
    const int length = last - 1;
    // Stage 1 is left out of the repeats. With 5 files the length is 4, so stage 6 gives (6 - 2) %
    // 4 + 2 = 2, stage 9 gives 5 and stage 10 gives 2 again. The max keeps numbers below 2 from
    // producing a negative remainder.
    const int mapped = ((std::max(stageNumber, 2) - 2) % length) + 2;
    kLog.Info("stage " + std::to_string(stageNumber) + " mapped to stage " +
              std::to_string(mapped) + " of the cycle 2 to " + std::to_string(last));
    if (DataManager* store = DataManager::Instance()) {
        store->mapCycle = stageNumber / length;
    } else {
        kLog.Warning("DataManager.instance is missing; mapCycle not set");
    }
    return LoadStageData(mapped);
}

// Returns the stage number to play and fills data, or returns 0 with data null. The number may lie
// past the last file: with 5 files and stage 5 refused, 6 is tried next and, if file 2 loads,
// returned with that file's data.
int StageDataManager::NextGoodStage(int stageNumber, std::shared_ptr<const StageData>& data) {
    // Stage numbers after this one, as the cycle maps them, then from the
    // first; each file tried once and quietly (a refusal is told by the load).
    const int last = LastStage();
    std::set<int> tried;
    auto attempt = [&](int candidate) {
        int file = candidate;
        if (!engine::Resources::TextExists(GetJsonResourcePath(candidate)))
            file = last < 2 ? last : ((std::max(candidate, 2) - 2) % (last - 1)) + 2;
        // Several candidates can map to one file, so the set of tried files keeps it from being
        // loaded twice; a file number below 1 means there are no files.
        if (file < 1 || !tried.insert(file).second) return false;
        data = LoadStageData(file);
        if (!data) return false;
        // The load was given the file's own number, so MapOntoCycle did not run and the cycle
        // count has to be set here.
        if (file != candidate && last >= 2)
            if (DataManager* store = DataManager::Instance())
                store->mapCycle = candidate / (last - 1);
        return true;
    };
    // Counted in long long so that a stage number near INT_MAX overflows neither in the sum nor in
    // the last ++c.
    const long long end = std::min<long long>(INT_MAX, 1LL + stageNumber + kMaxProbedStages);
    for (long long c = 1LL + stageNumber; c <= end; ++c)
        if (attempt(int(c))) return int(c);
    for (int c = 1; c < stageNumber && c <= kMaxProbedStages; ++c)
        if (attempt(c)) return c;
    data = nullptr;
    return 0;
}

void StageDataManager::LoadAndSpawnStage(int stageNumber) {
    // The old stage is cleared before the load, so when nothing can be loaded the lane stays empty
    // rather than showing the previous stage.
    ClearStageObjects();
    std::shared_ptr<const StageData> data = LoadStageData(stageNumber);
    if (!data) {
        kLog.Warning("stage " + std::to_string(stageNumber) + " failed to load");
        const int next = NextGoodStage(stageNumber, data);
        if (!next) {
            noStage_ = true;
            loaded_ = true;
            kLog.Error("no stage could be loaded; the lane stays empty");
            Notices::PostOnce("stage-none", "No stage could be loaded");
            return;
        }
        kLog.Warning("stage " + std::to_string(next) + " is played instead of stage " +
                     std::to_string(stageNumber));
        Notices::PostOnce("stage-skipped-" + std::to_string(stageNumber),
                          "Stage " + std::to_string(stageNumber) +
                              " could not be loaded: playing stage " + std::to_string(next));
    }
    noStage_ = false;
    loaded_ = true;
    // The parent carries the requested number even when another stage's data is played in its
    // place.
    const std::string name = ParentName(stageNumber);
    if (engine::GameObject* old = engine::GameObject::Find(name)) {
        kLog.Info("destroying existing " + name);
        engine::Destroy(old);
    }
    engine::GameObject* parent = engine::GameObject::Create(name);
    kLog.Info("created stage parent " + name);
    SpawnStageObjects(data.get(), &parent->transform());
    kLog.Info("stage " + std::to_string(stageNumber) + " loaded and spawned");
}

void StageDataManager::SpawnStageObjects(const StageData* stageData, engine::Transform* parent) {
    if (!stageData) {
        kLog.Warning("no stage data to spawn");
        return;
    }
    if (engine::GameObject* player = engine::GameObject::FindWithTag("Player")) {
        stageData->playerData.ApplyToSceneObject(player);
        kLog.Info("player placed at " + Describe(stageData->playerData.position));
    } else {
        kLog.Warning("no object tagged Player; player record not applied");
    }
    int spawned = 0;
    // Kept for the error in SpawnObjectFromData, which can then name the file and index; an index
    // of -1 means no stage is being spawned and leaves that part out.
    spawningFrom_ = SourceOf(stageData);
    for (size_t i = 0; i < stageData->objects.size(); ++i) {
        spawningIndex_ = int(i);
        if (SpawnObjectFromData(stageData->objects[i], parent)) ++spawned;
    }
    spawningFrom_.clear();
    spawningIndex_ = -1;
    kLog.Info("spawned " + std::to_string(spawned) + " objects");
}

// Finds the file by the address of the data, so only a record held in the cache is traced to a
// number; others are described by their stage name.
std::string StageDataManager::SourceOf(const StageData* data) const {
    for (const auto& [number, cached] : stageDataCache)
        if (cached.get() == data) return FileName(number);
    return "stage data \"" + data->stageName + "\"";
}

// Uses prefabPath when it names a registered template, otherwise tries objectType in each folder.
// For "Money" with no usable path it asks for Resources/Prefab/Gate/Money, then
// Resources/Prefab/Item/Money, then Resources/Prefab/Money/Money. An empty result means no match.
std::string StageDataManager::TemplateFor(const StageObjectData& objData) {
    if (!objData.prefabPath.empty() && engine::Resources::HasTemplate(objData.prefabPath))
        return objData.prefabPath;
    // Each template folder once, in the table's order.
    std::string_view searched[std::size(kSpawnTypes)];
    std::size_t folders = 0;
    for (const SpawnType& type : kSpawnTypes) {
        const std::string_view folder = SpawnFolder(type);
        // The table's eight rows share five folders, so repeats are skipped.
        if (std::find(searched, searched + folders, folder) != searched + folders) continue;
        searched[folders++] = folder;
        std::string candidate = std::string(folder) + objData.objectType;
        if (engine::Resources::HasTemplate(candidate)) return candidate;
    }
    return {};
}

engine::GameObject* StageDataManager::SpawnObjectFromData(const StageObjectData& objData,
                                                          engine::Transform* parent) {
    const std::string path = TemplateFor(objData);
    if (path.empty()) {
        std::string where;
        if (spawningIndex_ >= 0)
            where = " of objects[" + std::to_string(spawningIndex_) + "] in " + spawningFrom_;
        kLog.Error("no template for object type \"" + objData.objectType + "\" (prefabPath \"" +
                   objData.prefabPath + "\")" + where);
        return nullptr;
    }
    if (path != objData.prefabPath)
        kLog.Info("template for " + objData.objectType + " found at " + path);

    engine::GameObject* obj = engine::Instantiate(engine::Prefab(path), objData.position,
                                                  engine::QuatFromEuler(objData.rotation));
    if (!obj) {
        kLog.Error("template " + path + " built nothing for object type " + objData.objectType);
        return nullptr;
    }
    obj->transform().SetLocalScale(objData.scale);

    // Targets go under the Enemies object because Laser builds its target list from that object's
    // children; this also means that clearing the stage parent does not reach them.
    if (IsKind(objData, SpawnKind::Woman)) {
        if (engine::GameObject* enemies = engine::GameObject::FindWithTag("Enemies")) {
            obj->transform().SetParent(&enemies->transform(), true);
        } else {
            if (parent) obj->transform().SetParent(parent, true);
            kLog.Warning("no object tagged Enemies; target placed under the stage parent instead");
        }
    } else if (parent) {
        obj->transform().SetParent(parent, true);
    }

    SetupObjectComponents(obj, objData);

    if (auto* sprite = obj->GetComponent<engine::SpriteRenderer>()) {
        sprite->SetFlipX(objData.flipX);
        sprite->SetFlipY(objData.flipY);
    }
    return obj;
}

void StageDataManager::SetupObjectComponents(engine::GameObject* obj,
                                             const StageObjectData& objData) {
    BEAMRUN_REQUIRE(obj);  // its one caller has refused a template that built nothing
    if (IsKind(objData, SpawnKind::Woman)) {
        Woman* woman = obj->GetComponent<Woman>();
        if (!woman) woman = obj->AddComponent<Woman>();
        woman->stack_id = objData.stackId;
        DataManager* store = DataManager::Instance();
        int cycle = 0;
        if (store) {
            cycle = store->mapCycle;
        } else {
            kLog.Warning("DataManager.instance is missing; target level without cycle bonus");
        }
        // Many cycles on a high level must not wrap round to a weak target.
        const long long level = objData.girlLevel + 1LL * cycle * kLevelsPerCycle;
        woman->Girl_Level = int(std::clamp<long long>(level, INT_MIN, INT_MAX));
        if (store) {
            auto& seen = store->stageCharacterIdList;
            // Each stack id is listed once, however many targets share it.
            if (std::find(seen.begin(), seen.end(), objData.stackId) == seen.end())
                seen.push_back(objData.stackId);
        }
        woman->UpdateLevelText();
        woman->RecalculateMaxHp();
    } else if (IsKind(objData, SpawnKind::Gate)) {
        Gate* gate = obj->GetComponent<Gate>();
        if (!gate) gate = obj->AddComponent<Gate>();
        SetGate(gate, objData);
    } else if (IsKind(objData, SpawnKind::MovingGate)) {
        // The gate sits on the first child, not on the moving root, so without a child there is
        // nothing to carry the operator and value.
        if (obj->transform().childCount() == 0) {
            kLog.Warning("moving gate " + obj->name() + " has no child to carry its gate");
            return;
        }
        engine::GameObject& child = obj->transform().GetChild(0)->gameObject();
        Gate* gate = child.GetComponent<Gate>();
        if (!gate) gate = child.AddComponent<Gate>();
        SetGate(gate, objData);
    }
}

// Works in passes: it collects the stage parents, then their children, and only then destroys, so
// the lists being walked are not altered on the way. Targets are removed separately since they
// live under Enemies.
void StageDataManager::ClearStageObjects() {
    std::vector<engine::GameObject*> parents;
    for (engine::GameObject* o : engine::World::Get().objects()) {
        if (!o || o->isPendingDestroy() || !o->activeInHierarchy()) continue;
        if (StartsWith(o->name(), kParentPrefix) && !o->CompareTag("Player")) parents.push_back(o);
    }
    std::vector<engine::GameObject*> children;
    for (engine::GameObject* p : parents) {
        for (engine::Transform* child : p->transform().children()) {
            engine::GameObject& c = child->gameObject();
            if (c.CompareTag("Player")) continue;
            children.push_back(&c);
        }
    }
    for (engine::GameObject* c : children) {
        kLog.Info("destroying " + c->name() + " (" + c->tag() + ")");
        engine::Destroy(c);
    }
    for (engine::GameObject* p : parents) {
        // The player must outlive its old stage parent: lift it out first.
        std::vector<engine::Transform*> keep;
        // Gathered first because SetParent changes the child list this loop walks.
        for (engine::Transform* child : p->transform().children())
            if (child->gameObject().CompareTag("Player")) keep.push_back(child);
        for (engine::Transform* player : keep) player->SetParent(nullptr, true);
        kLog.Info("destroying stage parent " + p->name());
        engine::Destroy(p);
    }
    if (engine::GameObject* enemies = engine::GameObject::FindWithTag("Enemies")) {
        std::vector<engine::GameObject*> targets;
        for (engine::Transform* child : enemies->transform().children())
            if (child->gameObject().CompareTag(Spawn(SpawnKind::Woman).tag))
                targets.push_back(&child->gameObject());
        for (engine::GameObject* target : targets) {
            kLog.Info("destroying target " + target->name());
            engine::Destroy(target);
        }
    }
    kLog.Info("cleared " + std::to_string(parents.size()) + " stage parents and " +
              std::to_string(children.size()) + " objects");
}

void StageDataManager::ClearStageDataCache(int stageNumber) {
    // Forgetting the refusal as well is what lets a repaired file be read again.
    refused_.erase(stageNumber);
    if (stageDataCache.erase(stageNumber) > 0)
        kLog.Info("cache cleared for stage " + std::to_string(stageNumber));
}

void StageDataManager::ClearAllCache() {
    stageDataCache.clear();
    refused_.clear();
    kLog.Info("stage cache cleared");
}

std::vector<int> StageDataManager::GetAllStageNumbers() {
    std::vector<int> numbers;
    try {
        for (const std::string& path : engine::Resources::LoadAllTextPaths(kStageFolder)) {
            std::string name = path.substr(path.find_last_of('/') + 1);
            if (!StartsWith(name, kParentPrefix)) continue;
            std::string rest = name.substr(std::strlen(kParentPrefix));
            int value = 0;
            // The whole rest must be a number: Stage_12 gives 12, while Stage_3b stops early and
            // Stage_ alone has no digits, so both are skipped.
            auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
            if (ec == std::errc() && end == rest.data() + rest.size() && !rest.empty())
                numbers.push_back(value);
        }
    } catch (const std::exception& e) {
        kLog.Error(std::string("listing stage files failed: ") + e.what());
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Captures by tag, one kind after another, so the record is grouped by kind rather than by place
// in the lane. A null stageName gives "Stage " and the number.
StageData StageDataManager::CreateStageDataFromScene(int stageNumber,
                                                     const std::string* stageName) {
    std::string name = stageName ? *stageName : "Stage " + std::to_string(stageNumber);
    StageData data(stageNumber, name);
    if (engine::GameObject* player = engine::GameObject::FindWithTag("Player")) {
        data.playerData = PlayerData::FromSceneObject(player);
        kLog.Info("captured player at " + Describe(data.playerData.position));
    } else {
        kLog.Warning("no object tagged Player; default player record kept");
    }
    const char* moverTag = Spawn(SpawnKind::MovingGate).tag;
    // MovingObstacle needs no entry: its template shares the MovingGate tag, and a second pass
    // would capture the same objects twice.
    for (SpawnKind kind : {SpawnKind::Woman, SpawnKind::Obstacle, SpawnKind::Money, SpawnKind::Gate,
                           SpawnKind::Item, SpawnKind::MovingGate})
        for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag(Spawn(kind).tag)) {
            // What a mover sweeps belongs to the mover's own record.
            const engine::Transform* parent = o->transform().parent();
            if (parent && parent->gameObject().CompareTag(moverTag)) continue;
            data.objects.push_back(StageObjectData::FromSceneObject(o));
        }
    kLog.Info("captured " + std::to_string(data.objects.size()) + " objects");
    return data;
}

void StageDataManager::SaveStageData(const StageData& /*stageData*/) {
    kLog.Warning("SaveStageData is an authoring step and writes nothing here");
}
