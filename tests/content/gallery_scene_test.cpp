/*
 * Plays the girls' gallery as a player would: clicks go to buttons by object name, engine frames
 * are stepped by hand, and the panels, texts, sprites and saved counts are read back. SetUp builds
 * the managers, a player, the roster and the interface anew for every test, on a save directory of
 * its own and a simulated ad network. DataManager holds the stage, the copies and the unlocks that
 * tests set or check. GalleryPanelController and SnapPager both keep a page index, and the two
 * must agree. Tests run a frame or two before they click, because the gallery hooks its buttons up
 * as frames start.
 */
#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <glm/vec2.hpp>

#include "content/roster/Roster.h"
#include "content/ui/Gallery.h"
#include "content/ui/Interface.h"
#include "engine/core/Frames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/save/SaveStore.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/GirlInfo.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/manager/StackManager.h"
#include "game/ui/AdService.h"
#include "game/ui/GalleryPanelController.h"
#include "game/ui/SmartImageFitter.h"
#include "game/ui/SnapPager.h"
#include "sdk/ad/SimulatedAdNetwork.h"
#include "shell/ad/ADMob.h"
#include "shell/ad/AdTemplates.h"
#include "tests/EngineTest.h"

namespace {

using engine::GameObject;
using engine::ui::ClickByName;

// The game scene's core, roster and interface on the simulated ad network.
class GallerySceneTest : public EngineTest {
  protected:
    // The order matters: the save directory and the ad service are in place before the managers
    // exist, and the managers and the player exist before the roster and the interface are built
    // on top of them.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetQuiet(true);
        engine::Resources::SetAssetsRoot(BEAMRUN_SOURCE_DIR "/assets");
        // The process id and the test's name make the path unique, so tests running side by side
        // in several processes do not share a save.
        dir_ = std::filesystem::temp_directory_path() /
               ("beamrun_gallery_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so an old run may have left a directory of this name. A missing
        // path is no error here.
        std::filesystem::remove_all(dir_);
        engine::SaveStore::SetDefaultDirectory(dir_);
        sim = std::make_shared<sdk::SimulatedAdNetwork>();
        shell::ADMob::UseService(sim);
        shell::RegisterAdTemplates();
        // The scope lives until SetUp returns, so every object below is created inside it.
        engine::BuildScope scope;
        store = GameObject::Create("DataManager")->AddComponent<DataManager>();
        GameObject::Create("GameManager")->AddComponent<GameManager>();
        GameObject::Create("StackManager")->AddComponent<StackManager>()->player_stack =
            GameObject::Create("StackHolder");
        GameObject* player = GameObject::Create("Player");
        player->SetTag("Player");
        GameObject::Create("Model", &player->transform());
        content::RegisterRoster();
        content::BuildInterface();
        GameObject::Create("ADMob")->AddComponent<shell::ADMob>();
    }
    // The ad services are reached through static calls and would outlast the fixture, so they are
    // taken out by hand. The save directory goes last, once the engine has been torn down.
    void TearDown() override {
        EngineTest::TearDown();
        AdService::Install(nullptr);
        shell::ADMob::UseService(nullptr);
        std::filesystem::remove_all(dir_);
    }
    // The true argument takes in inactive objects as well. The gallery panel starts hidden, and a
    // search of active objects would not find it.
    static GalleryPanelController* Gallery() {
        return GameObject::FindObjectOfType<GalleryPanelController>(true);
    }
    static SnapPager* Pager() { return GameObject::FindObjectOfType<SnapPager>(true); }
    // False stands both for an object that is missing and for one that is hidden, by itself or by
    // a parent.
    static bool Shown(const char* name) {
        GameObject* o = GameObject::Find(name);
        return o && o->activeInHierarchy();
    }
    // Pictures count from 0, as the slots in DataManager do: Lock(0) is the prefix followed by 0,
    // the first picture's button.
    static std::string Lock(int s) { return content::kAlbumLockButtonPrefix + std::to_string(s); }
    static std::string Slot(int s) { return content::kAlbumSlotButtonPrefix + std::to_string(s); }

    std::shared_ptr<sdk::SimulatedAdNetwork> sim;
    DataManager* store = nullptr;

  private:
    std::filesystem::path dir_;
};

TEST_F(GallerySceneTest, TabsSwitchBetweenHomeAndTheGalleryOfTwentyPages) {
    engine::RunFrames(2);
    GalleryPanelController* g = Gallery();
    ASSERT_NE(g, nullptr);
    // A fatal check, because the loop below indexes both lists up to 19.
    ASSERT_EQ(g->grils.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(g->grils[std::size_t(i)]->girlName, content::Roster()[std::size_t(i)].name);
    EXPECT_TRUE(Shown("HomePanel"));
    EXPECT_FALSE(Shown(content::kGalleryPanelName));
    // ClickByName reports whether a button took the click, so a false result is how these tests
    // see that a control is not live.
    EXPECT_FALSE(ClickByName(content::kHomeTabButtonName));  // selected: its active look shows

    ASSERT_TRUE(ClickByName(content::kGalleryTabButtonName));
    EXPECT_TRUE(Shown(content::kGalleryPanelName));
    EXPECT_FALSE(Shown("HomePanel"));
    EXPECT_EQ(g->pageText->text(), "Girls : 1/20");
    // Pictures are drawn for the page shown, not at start-up.
    EXPECT_TRUE(g->grils[0]->albumSprites[0]);
    // Index 10 is far from the open page, so its picture must still be undrawn.
    EXPECT_FALSE(g->grils[10]->albumSprites[0]);

    ASSERT_TRUE(ClickByName(content::kHomeTabButtonName));
    EXPECT_TRUE(Shown("HomePanel"));
    EXPECT_FALSE(Shown(content::kGalleryPanelName));

    // From stage 2 the home screen's gallery button opens the same tab.
    store->SetCurrentStage(2);
    // The stage is raised first because on stage 1 this button takes no click.
    ASSERT_TRUE(ClickByName(content::kGalleryButtonName));
    EXPECT_TRUE(Shown(content::kGalleryPanelName));
    EXPECT_TRUE(Shown("GalleryTabActive"));

    // Buttons that show an ad of their own are tagged so the hook skips them.
    auto tagged = [](const char* name) {
        // Inactive buttons are searched too: Claim belongs to the end screen, which is not up
        // here.
        for (auto* b : GameObject::FindObjectsOfType<engine::ui::Button>(true))
            if (b->gameObject().name() == name) return b->CompareTag("Adbutton");
        return false;
    };
    for (const char* name : {content::kClaimButtonName, content::kUpgradeStartLevelButtonName,
                             content::kUpgradeIncomeButtonName})
        EXPECT_TRUE(tagged(name)) << name;
    EXPECT_FALSE(tagged(content::kStartButtonName));

    // The tab bar is for the home screen only.
    GameObject::FindObjectOfType<GameManager>()->SetcurrentGameState(GameState::InGame);
    EXPECT_FALSE(Shown("TabBar"));
}

TEST_F(GallerySceneTest, PagerAndGalleryStayOnTheSamePage) {
    engine::RunFrames(2);
    ASSERT_TRUE(ClickByName(content::kGalleryTabButtonName));
    engine::RunFrames(2);
    GalleryPanelController* g = Gallery();
    SnapPager* p = Pager();
    // Going back from the first page wraps round to the last, index 19.
    ASSERT_TRUE(ClickByName(content::kGalleryPreviousButtonName));
    EXPECT_EQ(g->CurrentIndex(), 19);
    EXPECT_EQ(p->CurrentIndex(), 19);
    // Three steps forward wrap again: 19 to 0, then 1, then 2.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ClickByName(content::kGalleryNextButtonName));
    EXPECT_EQ(g->CurrentIndex(), 2);
    EXPECT_EQ(p->CurrentIndex(), 2);
    // The index changes with the click but the content travels there over time, so its position is
    // compared after a second.
    engine::RunSeconds(1.0f);
    EXPECT_FLOAT_EQ(p->content->anchoredPosition().x, p->snapPoints()[2]);

    // A swipe to the left moves both on by one.
    engine::ui::PointerEventData e;
    e.position = {540, 1000};
    // The event goes straight to the pager's handlers, which skips hit testing. The pointer starts
    // at x 540 and ends at 140, a drag of 400 to the left.
    p->OnBeginDrag(e);
    e.position.x -= 400;
    p->OnDrag(e);
    p->OnEndDrag(e);
    EXPECT_EQ(p->CurrentIndex(), 3);
    EXPECT_EQ(g->CurrentIndex(), 3);
    // The label counts from 1, so index 3 reads 4.
    EXPECT_EQ(g->pageText->text(), "Girls : 4/20");
}

TEST_F(GallerySceneTest, CopiesAreSpentByTheLockButtonsAndThePictureOpensFullSize) {
    engine::RunFrames(2);
    // One copy more than the first picture asks for.
    const int need = content::Roster()[1].unlockCounts[0];
    store->SetIngameGirlGetCount(1, need + 1);
    ASSERT_TRUE(ClickByName(content::kGalleryTabButtonName));
    engine::RunFrames(1);  // the gallery hooks its slots before its first frame
    // One step from index 0 brings up girl 1, whose copies were set above.
    ASSERT_TRUE(ClickByName(content::kGalleryNextButtonName));
    GalleryPanelController* g = Gallery();
    EXPECT_EQ(g->girlCountText->text(), "X" + std::to_string(need + 1));
    // Neither spending a copy nor paging asks for an interstitial.
    auto listeners = [](const std::string& name) {
        // Counts what is attached to a button's click. An ad request hooked onto it would raise
        // the number.
        return GameObject::Find(name)->GetComponent<engine::ui::Button>()->onClick.listenerCount();
    };
    EXPECT_EQ(listeners(Lock(0)), 1u);
    EXPECT_EQ(listeners(content::kGalleryNextButtonName), 2u);  // gallery, pager
    // The picture is still locked, so its slot must refuse to open.
    EXPECT_FALSE(ClickByName(Slot(0)));
    // Every press spends one copy. With need + 1 in stock, need presses unlock the picture and
    // leave the single copy that X1 shows.
    for (int i = 0; i < need; ++i) ASSERT_TRUE(ClickByName(Lock(0)));
    EXPECT_TRUE(store->IsAlbumUnlocked(1, 0));
    EXPECT_EQ(g->girlCountText->text(), "X1");
    EXPECT_TRUE(GameObject::Find("FlyingHeart"));
    EXPECT_FALSE(ClickByName(Lock(2)));  // picture 2 waits for picture 1
    // The heart is a short-lived object: there right after the press, gone within 0.8 seconds.
    engine::RunSeconds(0.8f);
    EXPECT_FALSE(GameObject::Find("FlyingHeart"));

    ASSERT_TRUE(ClickByName(Slot(0)));
    EXPECT_TRUE(Shown("AlbumPanel"));
    EXPECT_EQ(g->albumImage->sprite(), g->grils[1]->albumSprites[0]);
    // Rules out that the comparison above passed with two empty sprites.
    EXPECT_TRUE(g->albumImage->sprite());
    ASSERT_TRUE(ClickByName(content::kAlbumCloseButtonName));
    EXPECT_FALSE(Shown("AlbumPanel"));
}

TEST_F(GallerySceneTest, FullPictureKeepsItsShapeAndThePatternDriftsBehindTheGallery) {
    engine::RunFrames(2);
    const int need = content::Roster()[1].unlockCounts[0];
    // Exactly the price of the first picture, so the loop below unlocks it and the full-size view
    // can be opened.
    store->SetIngameGirlGetCount(1, need);
    ASSERT_TRUE(ClickByName(content::kGalleryTabButtonName));
    engine::RunFrames(1);
    ASSERT_TRUE(ClickByName(content::kGalleryNextButtonName));
    for (int i = 0; i < need; ++i) ASSERT_TRUE(ClickByName(Lock(0)));
    ASSERT_TRUE(store->IsAlbumUnlocked(1, 0));

    // The pattern sits first under the gallery, takes no touches, and moves.
    GameObject* pattern = GameObject::Find("Pattern");
    ASSERT_NE(pattern, nullptr);
    // Siblings are drawn in order, so index 0 puts the pattern behind everything else in the
    // panel.
    EXPECT_EQ(pattern->transform().GetSiblingIndex(), 0);
    auto* tiles = pattern->GetComponent<engine::ui::RawImage>();
    ASSERT_NE(tiles, nullptr);
    EXPECT_FALSE(tiles->raycastTarget());
    ASSERT_TRUE(tiles->texture());
    EXPECT_EQ(tiles->texture()->wrap(), engine::TextureWrap::Repeat);
    const engine::ui::Rect before = tiles->uvRect();
    // With Repeat wrapping, a UV rect wider and higher than 1 shows more than one tile each way.
    EXPECT_GT(before.width, 1.0f);
    EXPECT_GT(before.height, 1.0f);
    engine::RunSeconds(1.0f);
    const engine::ui::Rect after = tiles->uvRect();
    EXPECT_GT(after.x, before.x);
    EXPECT_GT(after.y, before.y);
    EXPECT_LT(after.x - before.x, 0.5f);  // slow: well under a tile a second
    // The drift moves the rect's origin and leaves its size alone; a changed width would stretch
    // the tiles.
    EXPECT_FLOAT_EQ(after.width, before.width);
    // Taps over the pattern reach the gallery's own buttons.
    ASSERT_TRUE(ClickByName(content::kGalleryPreviousButtonName));
    // Undoes the step back, so the loop below opens girl 1's unlocked picture again.
    ASSERT_TRUE(ClickByName(content::kGalleryNextButtonName));

    // On a wide window and a tall one the picture fits its area whole, in its own shape.
    for (glm::ivec2 screen :
         {glm::ivec2(1080, 1920), glm::ivec2(1920, 1080), glm::ivec2(720, 2400)}) {
        engine::Screen::SetSize(screen.x, screen.y);
        ASSERT_TRUE(ClickByName(Slot(0)));
        // Gives the layout and the fitter two frames to follow the new screen size.
        engine::RunFrames(2);
        GalleryPanelController* g = Gallery();
        ASSERT_TRUE(g->albumImage->sprite());
        auto* fitter = g->albumImage->gameObject().GetComponent<SmartImageFitter>();
        ASSERT_NE(fitter, nullptr);
        EXPECT_TRUE(fitter->fitContain);
        const auto& image = static_cast<engine::ui::RectTransform&>(g->albumImage->transform());
        // The parent's rect is the room the picture has, and the picture must stay inside it.
        const engine::ui::Rect area = image.parentRect()->rect();
        const engine::ui::Rect shown = image.rect();
        const engine::PixelRect& source = g->albumImage->sprite()->rect();
        // Comparing width over height catches a picture stretched to fill the area. The last check
        // then demands that one dimension reaches the limit: a square picture in a 1080 by 1920
        // area must come out as 1080 by 1080.
        EXPECT_NEAR(shown.width / shown.height, source.width / source.height, 1e-3f) << screen.x;
        EXPECT_LE(shown.width, area.width + 0.5f) << screen.x;
        EXPECT_LE(shown.height, area.height + 0.5f) << screen.x;
        EXPECT_TRUE(std::abs(shown.width - area.width) < 0.5f ||
                    std::abs(shown.height - area.height) < 0.5f)
            << screen.x;  // touches two sides: as large as it can be
        // Closed again so that the next size opens the view afresh.
        ASSERT_TRUE(ClickByName(content::kAlbumCloseButtonName));
    }
}

}  // namespace
