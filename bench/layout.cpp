// A frame's interface layout (the canvas update) on a still interface and
// after one change, beside a full relayout of the same canvases: on the
// game's own interface at the home screen, and on built interfaces of 1,000
// and 10,000 rectangles. A still frame should cost next to nothing whatever
// the size, and one change only what lies under it.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/targets.h"
#include "content/Scenes.h"
#include "content/ui/Gallery.h"
#include "engine/core/Frames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/save/SaveStore.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/ad/SimulatedAdNetwork.h"
#include "shell/ad/ADMob.h"

namespace {
using namespace engine;
using namespace engine::ui;

RectTransform* Rect(GameObject* o) {
    return static_cast<RectTransform*>(&o->transform());
}

GameObject* Node(const std::string& name, Transform* parent, glm::vec2 pos, glm::vec2 size) {
    GameObject* o = GameObject::CreateWith<RectTransform>(name, parent);
    Rect(o)->SetLayoutValues({0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    return o;
}

// What the timed loops below compare: the canvas update as the frame runs
// it, and a full relayout of every root canvas (every group and fitter run).
void FullRelayout(const std::vector<RectTransform*>& roots) {
    for (RectTransform* r : roots) LayoutRebuilder::ForceRebuildLayoutImmediate(r);
}

std::vector<RectTransform*> RootRects() {
    std::vector<RectTransform*> out;
    for (Canvas* c : Canvas::RootCanvasesInDrawOrder())
        if (RectTransform* r = c->rectTransform()) out.push_back(r);
    return out;
}

int CountRects(const std::vector<RectTransform*>& roots) {
    int n = 0;
    for (RectTransform* r : roots)
        n += int(r->gameObject().GetComponentsInChildren<RectTransform>(true).size());
    return n;
}

// Times the canvas update per iteration (after `change`), and a full
// relayout of the same canvases twenty times before the loop, in the same run.
template <class Change>
void TimeLayout(benchmark::State& state, Change change) {
    const std::vector<RectTransform*> roots = RootRects();
    constexpr int kFullRuns = 20;
    const auto f0 = bench::Clock::now();
    for (int i = 0; i < kFullRuns; ++i) FullRelayout(roots);
    const double fullSeconds = bench::Seconds(bench::Clock::now() - f0) / kFullRuns;
    Canvas::ForceUpdateCanvases();  // settle what the full relayout moved
    double frameSeconds = 0;
    long long allocs = 0;
    LayoutPassStats touched;
    for (auto _ : state) {
        change();
        const long long a0 = bench::gAllocations.load();
        const auto t0 = bench::Clock::now();
        Canvas::ForceUpdateCanvases();
        frameSeconds += bench::Seconds(bench::Clock::now() - t0);
        allocs += bench::gAllocations.load() - a0;
        touched = LayoutRebuilder::LastCanvasPass();
    }
    const double n = double(state.iterations());
    state.counters["rects"] = CountRects(roots);
    state.counters["rects_visited"] = touched.rectsVisited;
    state.counters["groups_placed"] = touched.groupsPlaced;
    state.counters["frame_us"] = frameSeconds * 1e6 / n;
    state.counters["full_relayout_us"] = fullSeconds * 1e6;
    state.counters["ratio_to_full"] = fullSeconds > 0 ? frameSeconds / n / fullSeconds : 0;
    state.counters["allocs/frame"] = double(allocs) / n;
}

// ---------------------------------------------------------------- the game's interface

class GameInterface {
  public:
    GameInterface() {
        Log::SetQuiet(true);
        World::Get().Reset();
        Time::SetTimeScale(1.0f);
        Application::SetReachabilityOverride(true);
        Screen::SetSize(1080, 1920);
        Screen::SetSafeAreaInsets(0, 0);
        Resources::SetAssetsRoot(BEAMRUN_SOURCE_DIR "/assets");
        dir_ = std::filesystem::temp_directory_path() /
               ("beamrun_bench_layout_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        SaveStore::SetDefaultDirectory(dir_);
        shell::ADMob::UseService(std::make_shared<sdk::SimulatedAdNetwork>());
        content::RegisterScenes();
        SceneManager::LoadScene(content::kGameSceneIndex);
        RunSeconds(2.0f);  // the home screen, its first ads loaded
    }
    // The gallery tab, whose pages sit in a layout group.
    bool OpenGallery() {
        ClickByName(content::kGalleryTabButtonName);
        RunSeconds(1.0f);
        for (HorizontalLayoutGroup* g : GameObject::FindObjectsOfType<HorizontalLayoutGroup>())
            if (g->gameObject().name() == "Strip") return true;
        return false;
    }
    ~GameInterface() {
        World::Get().Reset();
        shell::ADMob::UseService(nullptr);
        SaveStore::SetDefaultDirectory({});
        std::filesystem::remove_all(dir_);
    }

  private:
    std::filesystem::path dir_;
};

// The first active child of an active layout group on screen, else any active label.
RectTransform* SomethingLaidOut() {
    for (RectTransform* root : RootRects()) {
        for (HorizontalLayoutGroup* g :
             root->gameObject().GetComponentsInChildren<HorizontalLayoutGroup>())
            for (RectTransform* c : g->rectChildren()) return c;
    }
    for (RectTransform* root : RootRects())
        if (Text* t = root->gameObject().GetComponentInChildren<Text>()) return t->rectTransform();
    return nullptr;
}

// Arg 0: the home screen; 1: the gallery tab.
void BM_LayoutGameInterfaceStill(benchmark::State& state) {
    GameInterface game;
    if (state.range(0) == 1 && !game.OpenGallery()) {
        state.SkipWithError("the gallery did not open");
        return;
    }
    TimeLayout(state, [] {});
}
BENCHMARK(BM_LayoutGameInterfaceStill)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One rectangle under a layout group (a label on the home screen) changes
// width each frame.
void BM_LayoutGameInterfaceOneChange(benchmark::State& state) {
    GameInterface game;
    if (state.range(0) == 1 && !game.OpenGallery()) {
        state.SkipWithError("the gallery did not open");
        return;
    }
    RectTransform* target = SomethingLaidOut();
    if (!target) {
        state.SkipWithError("no laid-out rectangle on the home screen");
        return;
    }
    const glm::vec2 size = target->sizeDelta();
    bool wide = false;
    TimeLayout(state, [&] {
        wide = !wide;
        target->SetSizeDelta(size + glm::vec2(wide ? 8.0f : 0.0f, 0.0f));
    });
}
BENCHMARK(BM_LayoutGameInterfaceOneChange)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- built interfaces

// A canvas of panels, each a title, a row of five buttons (icon and label)
// under a layout group, and a strip that a size fitter grows with its cards:
// about twenty rectangles a panel.
struct BuiltInterface {
    std::vector<Text*> titles;
    std::vector<RectTransform*> buttons;

    explicit BuiltInterface(int rects) {
        World::Get().Reset();
        Screen::SetSize(1080, 1920);
        GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
        canvas->AddComponent<CanvasScaler>();
        canvas->AddComponent<Canvas>();
        auto sprite = std::make_shared<Sprite>(std::make_shared<Texture>(32, 32));
        const int panels = std::max(1, rects / 20);
        BuildScope scope;
        for (int p = 0; p < panels; ++p) {
            GameObject* panel =
                Node("Panel", &canvas->transform(), {0, float(p % 10) * 150 - 700}, {1000, 140});
            panel->AddComponent<Image>();
            GameObject* title = Node("Title", &panel->transform(), {0, 50}, {900, 40});
            titles.push_back(title->AddComponent<Text>());
            titles.back()->SetText("Panel " + std::to_string(p));

            GameObject* row = Node("Row", &panel->transform(), {0, 0}, {900, 60});
            auto* layout = row->AddComponent<HorizontalLayoutGroup>();
            layout->SetSpacing(10);
            layout->SetChildControlWidth(true);
            layout->SetChildForceExpandHeight(false);
            for (int b = 0; b < 5; ++b) {
                GameObject* button = Node("Button", &row->transform(), {0, 0}, {100, 50});
                button->AddComponent<Image>()->SetSprite(sprite);
                button->AddComponent<LayoutElement>()->SetFlexibleWidth(1);
                GameObject* label = Node("Label", &button->transform(), {0, 0}, {90, 40});
                label->AddComponent<Text>()->SetText("Go");
                buttons.push_back(Rect(button));
            }

            GameObject* strip = Node("Strip", &panel->transform(), {0, -50}, {10, 30});
            auto* cards = strip->AddComponent<HorizontalLayoutGroup>();
            cards->SetSpacing(4);
            cards->SetChildForceExpandWidth(false);
            auto* fitter = strip->AddComponent<ContentSizeFitter>();
            fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
            for (int c = 0; c < 4; ++c) Node("Card", &strip->transform(), {0, 0}, {40, 30});
            if (p % 10 == 9) panel->SetActive(false);  // some screens are hidden
        }
    }
    ~BuiltInterface() { World::Get().Reset(); }
};

void BM_LayoutBuiltStill(benchmark::State& state) {
    BuiltInterface ui(int(state.range(0)));
    TimeLayout(state, [] {});
}
BENCHMARK(BM_LayoutBuiltStill)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One title's text changes each frame, and with it nothing else's size.
void BM_LayoutBuiltOneText(benchmark::State& state) {
    BuiltInterface ui(int(state.range(0)));
    Text* title = ui.titles.front();
    int n = 0;
    TimeLayout(state, [&] { title->SetText("Panel " + std::to_string(++n % 100)); });
}
BENCHMARK(BM_LayoutBuiltOneText)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One button's preferred width changes each frame: its row lays out again.
void BM_LayoutBuiltOneButton(benchmark::State& state) {
    BuiltInterface ui(int(state.range(0)));
    auto* element = ui.buttons.front()->gameObject().GetComponent<LayoutElement>();
    bool wide = false;
    TimeLayout(state, [&] {
        wide = !wide;
        element->SetFlexibleWidth(wide ? 2.0f : 1.0f);
    });
}
BENCHMARK(BM_LayoutBuiltOneButton)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
