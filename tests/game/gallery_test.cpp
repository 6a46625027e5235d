/*
 * Builds a whole gallery scene in code and drives it by turning pages, pressing lock buttons and
 * changing the number of copies held in the store. Each press that is accepted spends one held
 * copy on a picture's progress; a full picture unlocks, can be opened in the album panel, and lets
 * the next one fill. The tests compare what the store holds with what the page shows, since the
 * two must move together. Build can run again in one test, but only after the world is reset and
 * the old slot pointers are cleared. The last test covers ShowAlbum, a separate viewer that opens
 * the picture under a button.
 */
#include <string>
#include <vector>

#include "engine/core/Frames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/data/GirlInfo.h"
#include "game/ui/GalleryPanelController.h"
#include "game/ui/ShowAlbum.h"
#include "tests/game/ui_fixture.h"

namespace {

using engine::Color;
using engine::GameObject;
namespace ui = engine::ui;

// The key under which SetUp registers the heart and Build asks for it, so both must use this same
// constant.
constexpr const char* kHeart = "Tests/GalleryHeart";

// A null parent makes the object a root of the scene.
GameObject* Rect(const std::string& name, GameObject* parent) {
    return GameObject::CreateWith<ui::RectTransform>(name, parent ? &parent->transform() : nullptr);
}

// A gallery of `count` characters with required counts 3, 5, 8, laid out the
// way the scene does it, every reference filled.
class GalleryTest : public UiWorld {
  protected:
    // Plain pointers to one slot's pieces, kept so the tests can look at them. They own nothing
    // and dangle once the world is reset.
    struct SlotObjects {
        ui::Image* thumb;
        GameObject* open;
        GameObject* overlay;
        ui::Text* text;
        GameObject* bar;
        GameObject* locked;
        ui::Button* lock;
    };

    void SetUp() override {
        UiWorld::SetUp();
        // The template is a function that makes a fresh heart under the given parent each time one
        // is asked for.
        engine::Resources::RegisterTemplate(kHeart, [](engine::Transform* parent) {
            GameObject* h = GameObject::CreateWith<ui::RectTransform>("Heart", parent);
            h->AddComponent<ui::Image>();
            return h;
        });
    }

    // Makes the full scene and returns its gallery. Passing active as false leaves the panel
    // closed, so a test can choose the moment it opens.
    GalleryPanelController* Build(int count = 20, bool loop = true, bool active = true) {
        engine::BuildScope scope;
        canvas = Rect("Canvas", nullptr);
        canvas->AddComponent<ui::Canvas>();
        panel = Rect("Gallery", canvas);
        // Set before the gallery is added, so a closed panel does not start the gallery on its
        // own.
        panel->SetActive(active);
        auto* g = panel->AddComponent<GalleryPanelController>();
        g->loop = loop;
        for (int i = 0; i < count; ++i) {
            GameObject* page = Rect("Page" + std::to_string(i), panel);
            page->AddComponent<ui::Image>();
            auto* info = page->AddComponent<GirlInfo>();
            // Every sprite gets its own name, so a picture from the wrong character or slot can be
            // told apart.
            info->representativeSprite = MakeSprite("rep" + std::to_string(i));
            info->profileSprite = MakeSprite("face" + std::to_string(i));
            for (int s = 0; s < 3; ++s)
                info->albumSprites[std::size_t(s)] =
                    MakeSprite("album" + std::to_string(i) + "_" + std::to_string(s));
            info->unlockCountStage1 = 3;
            info->unlockCountStage2 = 5;
            info->unlockCountStage3 = 8;
            info->girlName = "Girl" + std::to_string(i);
            // Character 4 gets the age "24", which the page shows as "Age : 24".
            info->girlAge = "2" + std::to_string(i % 10);
            info->girlBirthday = "May " + std::to_string(i + 1);
            info->girlbwh = "160 cm";
            g->grils.emplace_back(info);
        }
        g->pageText = MakeText("Page", panel);
        profile = Rect("Profile", panel);
        // The gallery is handed just the profile object and finds these texts by name, so the
        // names are part of what it relies on.
        for (const char* n : {"Name_TMP", "Age_TMP", "BirthDay_TMP", "BWH_TMP"})
            MakeText(n, profile);
        GameObject* deep = Rect("Card", profile);
        // One level further down than the texts, so a search limited to the profile's direct
        // children would miss it.
        face = Rect("Image_Face", deep)->AddComponent<ui::Image>();
        // Two nested objects share the name Image and the inner one carries the component, so the
        // lookup has to get past the outer one.
        avatar = Rect("Image", Rect("Image", profile))->AddComponent<ui::Image>();
        g->profileObject = profile;
        GameObject* big = Rect("Big", panel);
        bigImage = Rect("Image", big)->AddComponent<ui::Image>();
        // The reference goes to the parent, while the Image that is coloured sits on its child.
        g->Gril_Representative_Image = big;
        countUi = Rect("Count", panel);
        g->girlCountText = MakeText("Label", countUi);
        g->getCountUI = countUi;
        g->flyingHeartTemplate = engine::Prefab(kHeart);
        album = Rect("AlbumPanel", canvas);
        album->SetActive(false);
        g->albumPanel = album;
        g->albumImage = Rect("AlbumImage", album)->AddComponent<ui::Image>();
        tutorial = Rect("Tutorial", panel);
        g->Tutorial_Panel_2 = tutorial;
        for (int s = 0; s < 3; ++s) {
            GameObject* slot = Rect("Slot" + std::to_string(s), panel);
            SlotObjects o{};
            o.thumb = Rect("Thumb", slot)->AddComponent<ui::Image>();
            o.open = Rect("Open", slot);
            o.open->AddComponent<ui::Button>();
            o.overlay = Rect("Overlay", slot);
            o.overlay->AddComponent<ui::Image>()->SetRaycastTarget(false);
            o.text = MakeText("Text", slot);
            o.bar = Rect("Bar", slot);
            o.bar->AddComponent<ui::Slider>();
            o.locked = Rect("Locked", slot);
            GameObject* lockObject = Rect("Lock", slot);
            // The locks stand at x = 100, 400 and 700, so each gives a flying heart a target of
            // its own.
            lockObject->transform().SetPosition({100.0f + 300.0f * float(s), 100, 0});
            o.lock = lockObject->AddComponent<ui::Button>();
            // Scene listeners that the gallery replaces with its own.
            o.lock->onClick.AddListener([this] { ++staleCalls; });
            slots.push_back(o);
            g->albumSlots[std::size_t(s)] = {o.thumb, o.open,   o.overlay, o.text,
                                             o.bar,   o.locked, o.lock};
        }
        // The count label is where hearts set off, well away from all three locks.
        countUi->transform().SetPosition({500, 900, 0});
        return g;
    }

    // Changes the copies held through the store. An open gallery redraws itself on this, so no
    // page update has to follow.
    void Held(int g, int n) { store->SetIngameGirlGetCount(g, n); }
    // The child must be directly under the profile and carry a Text; a wrong name is not handled.
    std::string Text(const char* child) {
        return profile->transform().Find(child)->gameObject().GetComponent<ui::Text>()->text();
    }
    std::string CountText() { return gallery()->girlCountText->text(); }
    GalleryPanelController* gallery() { return panel->GetComponent<GalleryPanelController>(); }
    // The image on the character's own page object, separate from the large picture.
    ui::Image* Card(int g) { return gallery()->grils[std::size_t(g)]->GetComponent<ui::Image>(); }

    GameObject* canvas = nullptr;
    GameObject* panel = nullptr;
    GameObject* profile = nullptr;
    GameObject* countUi = nullptr;
    GameObject* album = nullptr;
    GameObject* tutorial = nullptr;
    ui::Image* face = nullptr;
    ui::Image* avatar = nullptr;
    ui::Image* bigImage = nullptr;
    std::vector<SlotObjects> slots;
    // Counts calls to the listeners that Build put on the locks, which the gallery should have
    // removed.
    int staleCalls = 0;
};

TEST_F(GalleryTest, PagingWrapsWithLoopAndStopsAtTheEndsWithout) {
    struct Case {
        bool loop;
        int from;
        bool next;
        int to;
    };
    // Each row gives loop, the starting page, whether to go forward, and the page expected.
    for (const Case& c : std::vector<Case>{{true, 0, false, 19},
                                           {true, 19, true, 0},
                                           {true, 5, true, 6},
                                           {false, 0, false, 0},
                                           {false, 19, true, 19},
                                           {false, 7, false, 6}}) {
        SCOPED_TRACE(std::to_string(c.loop) + " " + std::to_string(c.from));
        engine::World::Get().Reset();
        store = MakeStore();
        // Build appends to this list, so without clearing it slots[0] would still point into the
        // world just reset.
        slots.clear();
        GalleryPanelController* g = Build(20, c.loop);
        // Gives the gallery its first frame before the test chooses a page, so its opening page
        // does not replace the choice.
        engine::RunFrames(1);
        g->UpdatePage(c.from);
        c.next ? g->MoveToNext() : g->MoveToPrevious();
        EXPECT_EQ(g->CurrentIndex(), c.to);
        // Indices start at 0 but the label counts from 1, so page 19 reads "Girls : 20/20".
        EXPECT_EQ(g->pageText->text(), "Girls : " + std::to_string(c.to + 1) + "/20");
    }
    // Any index past the end goes to page 0 with loop; no modulo.
    GalleryPanelController* g = gallery();
    // The gallery left by the last row was built without loop.
    g->loop = true;
    g->UpdatePage(45);
    // A modulo would have given 5 here, and 13 for the -7 below. Instead the index goes to the
    // first or the last page.
    EXPECT_EQ(g->CurrentIndex(), 0);
    g->UpdatePage(-7);
    EXPECT_EQ(g->CurrentIndex(), 19);
}

TEST_F(GalleryTest, ANeverCollectedCharacterIsASilhouetteWithQuestionMarks) {
    GalleryPanelController* g = Build();
    engine::RunFrames(1);
    g->UpdatePage(4);
    EXPECT_EQ(bigImage->color(), Color(0, 0, 0, 1));
    EXPECT_EQ(Card(4)->color(), Color(0, 0, 0, 1));
    EXPECT_EQ(Text("Name_TMP"), "???");
    EXPECT_EQ(Text("Age_TMP"), "Age : ???");
    EXPECT_EQ(Text("BirthDay_TMP"), "Birth : ???");
    EXPECT_EQ(Text("BWH_TMP"), "BWH : ???");
    EXPECT_EQ(CountText(), "X0");
    EXPECT_EQ(avatar->color(), Color(0, 0, 0, 1));
    EXPECT_TRUE(face->enabled());  // the face is never tinted
    EXPECT_EQ(face->color(), Color::White());
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        EXPECT_TRUE(slots[std::size_t(s)].locked->activeSelf());
        EXPECT_FALSE(slots[std::size_t(s)].bar->activeSelf());
        EXPECT_FALSE(slots[std::size_t(s)].lock->interactable());
        EXPECT_FALSE(slots[std::size_t(s)].open->activeSelf());
        EXPECT_TRUE(slots[std::size_t(s)].overlay->activeSelf());
    }

    // Copies waiting reveal her and let picture 0 fill, not 1 and 2.
    Held(4, 2);
    // The page was not updated by hand: the change in the store alone redrew it.
    EXPECT_EQ(Text("Name_TMP"), "Girl4");
    EXPECT_EQ(Text("Age_TMP"), "Age : 24");
    EXPECT_EQ(bigImage->color(), Color::White());
    EXPECT_EQ(Card(4)->color(), Color(0, 0, 0, 1));  // the card follows picture 0
    EXPECT_EQ(CountText(), "X2");
    EXPECT_FALSE(slots[0].locked->activeSelf());
    EXPECT_TRUE(slots[0].lock->interactable());
    // Copies held are not progress. Two are waiting, yet the picture stays at 0 of 3 until the
    // lock is pressed.
    EXPECT_EQ(slots[0].text->text(), "0/3");
    EXPECT_TRUE(slots[1].locked->activeSelf());
    EXPECT_TRUE(slots[2].locked->activeSelf());

    // Without a required count picture 0 cannot fill, and nothing reveals her.
    g->grils[4]->unlockCountStage1 = 0;
    // The required count is a plain field, so changing it redraws nothing by itself.
    g->UpdatePage(4);
    EXPECT_EQ(Text("Name_TMP"), "???");
    EXPECT_TRUE(slots[0].locked->activeSelf());
}

TEST_F(GalleryTest, FourCopiesUnlockPictureZeroAndStartPictureOne) {
    GalleryPanelController* g = Build();
    engine::RunFrames(1);
    Held(2, 4);
    g->UpdatePage(2);
    // Spends three of the four copies, exactly what picture 0 needs, and leaves one over for
    // picture 1.
    for (int i = 0; i < 3; ++i) slots[0].lock->Press();
    EXPECT_EQ(staleCalls, 0);  // the scene's own listeners were replaced
    EXPECT_TRUE(store->IsAlbumUnlocked(2, 0));
    EXPECT_EQ(store->GetAlbumProgress(2, 0), 3);
    EXPECT_EQ(CountText(), "X1");
    EXPECT_TRUE(slots[0].open->activeSelf());
    EXPECT_FALSE(slots[0].overlay->activeSelf());
    EXPECT_EQ(slots[0].text->text(), "");
    EXPECT_EQ(Card(2)->color(), Color::White());
    EXPECT_EQ(slots[1].text->text(), "0/5");
    EXPECT_TRUE(slots[1].lock->interactable());
    EXPECT_TRUE(slots[2].locked->activeSelf());

    slots[0].open->GetComponent<ui::Button>()->Press();
    EXPECT_TRUE(album->activeSelf());
    // Compares the sprite itself, so the panel must show this character's first picture and not a
    // copy or a neighbour's.
    EXPECT_EQ(g->albumImage->sprite(), g->grils[2]->albumSprites[0]);
    g->CloseAlbumPanel();
    EXPECT_FALSE(album->activeSelf());

    slots[1].lock->Press();
    EXPECT_EQ(slots[1].text->text(), "1/5");
    // One copy out of five fills the bar to 0.2.
    EXPECT_FLOAT_EQ(slots[1].bar->GetComponent<ui::Slider>()->value(), 0.2f);
    EXPECT_EQ(CountText(), "X0");
    // Nothing is held any more, so further presses must neither add progress nor take the count
    // below zero.
    for (int i = 0; i < 3; ++i) slots[1].lock->Press();
    EXPECT_EQ(store->GetAlbumProgress(2, 1), 1);
    EXPECT_EQ(CountText(), "X0");
}

TEST_F(GalleryTest, PressesThatCannotSpendChangeNoData) {
    GalleryPanelController* g = Build();
    engine::RunFrames(1);
    Held(1, 5);
    g->UpdatePage(1);

    // Picture 1 while picture 0 is locked: no data, but the tutorial goes.
    tutorial->SetActive(true);
    // Called directly, because the lock of a closed picture cannot be pressed through its button.
    g->OnLockButtonClicked(1);
    EXPECT_EQ(store->GetAlbumProgress(1, 1), 0);
    EXPECT_EQ(store->IngameGirlsGetCount()[1], 5);
    EXPECT_FALSE(tutorial->activeSelf());
    // Dismissing the tutorial is also written to the store, so the flag and the panel change
    // together.
    EXPECT_TRUE(store->IsTutorialPanel2Shown());

    // A zero required count or an unlocked picture: nothing at all.
    store->SetIsTutorialPanel2Shown(false);
    // The flag and the panel are both put back, so any effect of the next press would show.
    tutorial->SetActive(true);
    g->grils[1]->unlockCountStage1 = 0;
    g->OnLockButtonClicked(0);
    EXPECT_TRUE(tutorial->activeSelf());
    EXPECT_FALSE(store->IsTutorialPanel2Shown());
    EXPECT_EQ(store->IngameGirlsGetCount()[1], 5);
    // With the count restored, three presses unlock picture 0 and bring the copies from 5 to 2.
    // The press after them meets an unlocked picture.
    g->grils[1]->unlockCountStage1 = 3;
    for (int i = 0; i < 3; ++i) g->OnLockButtonClicked(0);
    store->SetIsTutorialPanel2Shown(false);
    tutorial->SetActive(true);
    g->OnLockButtonClicked(0);
    EXPECT_TRUE(tutorial->activeSelf());
    // Still 2, so the fourth press on the unlocked picture spent nothing.
    EXPECT_EQ(store->IngameGirlsGetCount()[1], 2);

    // Bad slots and pages are ignored.
    g->OnLockButtonClicked(7);
    g->OnAlbumSlotClicked(-1);
    EXPECT_FALSE(album->activeSelf());
    EXPECT_EQ(store->IngameGirlsGetCount()[1], 2);
}

TEST_F(GalleryTest, ProgressAloneKeepsACharacterRevealed) {
    GalleryPanelController* g = Build();
    engine::RunFrames(1);
    Held(6, 1);
    g->UpdatePage(6);
    // Spends the one copy held, leaving progress of 1 as the sole reason to keep her revealed.
    slots[0].lock->Press();
    EXPECT_EQ(CountText(), "X0");
    EXPECT_TRUE(g->IsRevealed(6));
    EXPECT_EQ(Text("Name_TMP"), "Girl6");
    EXPECT_EQ(slots[0].text->text(), "1/3");
    EXPECT_FALSE(slots[0].locked->activeSelf());  // progress shows without copies
}

TEST_F(GalleryTest, TheHeartGrowsShrinksAndGoesAtThreeQuartersOfASecond) {
    GalleryPanelController* g = Build();
    engine::RunFrames(1);
    Held(3, 3);
    g->UpdatePage(3);
    slots[2].lock->Press();  // refused: nothing flies
    // Taken before the press, as the heart must start exactly at the count label.
    const glm::vec3 from = countUi->transform().position();
    slots[0].lock->Press();
    GameObject* heart = nullptr;
    // Hearts are placed directly under the panel and nothing hands out a pointer, so the heart is
    // looked up by name.
    for (engine::Transform* c : panel->transform().children())
        if (c->gameObject().name() == "Heart") heart = &c->gameObject();
    ASSERT_NE(heart, nullptr);
    // The plain pointer is of no use once the heart is destroyed. The Ref turns false then, so it
    // can be asked at any time.
    engine::Ref<GameObject> ref(heart);
    EXPECT_EQ(heart->transform().position(), from);
    g->MoveToNext();  // a page change does not stop it
    engine::RunSeconds(0.25f);
    // The peak comes a quarter of a second in; after another quarter the heart is down to half
    // size.
    EXPECT_NEAR(heart->transform().localScale().x, 1.2f, 0.02f);
    engine::RunSeconds(0.25f);
    EXPECT_NEAR(heart->transform().localScale().x, 0.5f, 0.05f);
    // Now 0.7 seconds in, just before the end, so the heart still exists and its arrival can be
    // measured.
    engine::RunSeconds(0.2f);
    ASSERT_TRUE(ref);
    // The flight is about 894 units long, from (500, 900) to (100, 100), so being within 20 means
    // it has nearly landed. It also shows that turning the page did not change the target.
    EXPECT_NEAR(glm::length(heart->transform().position() - slots[0].lock->transform().position()),
                0.0f, 20.0f);
    // At 0.8 seconds the flight is over and the heart is gone.
    engine::RunSeconds(0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(GalleryTest, MissingPiecesAreWarnedAndSkipped) {
    GalleryPanelController* g = Build();
    engine::RunFrames(1);
    Held(0, 3);
    g->UpdatePage(0);
    // Nothing is registered under this name, so the reference is filled in but yields no heart.
    g->flyingHeartTemplate = engine::Prefab("Tests/NoSuchHeart");
    g->girlCountText = nullptr;
    slots[0].lock->Press();
    // The copy is spent even though neither the heart nor the count label can be shown: the data
    // does not depend on the visuals.
    EXPECT_EQ(store->GetAlbumProgress(0, 0), 1);
    EXPECT_GE(log->Count(engine::LogLevel::Warning, "flyingHeartTemplate"), 1);
    EXPECT_GE(log->Count(engine::LogLevel::Warning, "girlCountText"), 1);
    // With no characters left, both ways of changing the page must return with a warning and not
    // index into the empty list.
    g->grils.clear();
    g->MoveToNext();
    g->UpdatePage(3);
    EXPECT_GE(log->Count(engine::LogLevel::Warning, "grils is empty"), 1);
}

TEST_F(GalleryTest, TutorialShowsOnceOnStageTwoAndOpeningWaitsForTheStore) {
    // Set before the panel opens, since opening is when the gallery decides about the tutorial.
    store->SetCurrentStage(2);
    Build(20, true, false);
    engine::RunFrames(1);
    panel->SetActive(true);
    EXPECT_TRUE(tutorial->activeSelf());
    EXPECT_TRUE(store->IsTutorialPanel2Shown());
    // The line must give the flag as it was before this opening marked it, hence False next to a
    // decision of True.
    EXPECT_TRUE(
        log->Contains("UpdateTutorialPanel2: CurrentStage=2, IsTutorialPanel2Shown=False, "
                      "shouldShowTutorial=True"));
    // Closing and opening again finds the flag already stored, so the tutorial stays hidden.
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_FALSE(tutorial->activeSelf());

    // Without a store the page waits, then draws one frame after it appears.
    engine::World::Get().Reset();
    slots.clear();
    GalleryPanelController* g = Build(20, true, true);
    engine::RunFrames(2);
    // The label is still empty after two frames: the gallery neither draws nor fails while there
    // is no store.
    EXPECT_EQ(g->pageText->text(), "");
    store = MakeStore();
    engine::RunFrames(1);
    EXPECT_EQ(g->pageText->text(), "");
    engine::RunFrames(1);
    EXPECT_EQ(g->pageText->text(), "Girls : 1/20");
}

TEST_F(GalleryTest, DestroyingTheGalleryDropsItsListeners) {
    GalleryPanelController* g = Build();
    engine::RunFrames(1);
    // Build added one listener and the gallery one, yet one is left, so the gallery cleared the
    // lock before adding its own.
    EXPECT_EQ(slots[0].lock->onClick.listenerCount(), 1u);
    // Destroys the component, not its object, so the buttons live on and can be asked about their
    // listeners.
    engine::Destroy(g);
    // Destruction is carried out by the time this frame has run, so the listeners are counted
    // after it.
    engine::RunFrames(1);
    EXPECT_EQ(slots[0].lock->onClick.listenerCount(), 0u);
    EXPECT_EQ(slots[1].open->GetComponent<ui::Button>()->onClick.listenerCount(), 0u);
    Held(0, 2);  // no redraw reaches the destroyed gallery
}

TEST_F(GalleryTest, ShowAlbumOpensAButtonsPictureAndLogsEveryMissingPiece) {
    GameObject* panelObject = nullptr;
    ui::Image* big = nullptr;
    ui::Button *goodButton = nullptr, *bare = nullptr, *plainButton = nullptr;
    {
        engine::BuildScope scope;  // the fields are in place before the viewers wake
        panelObject = Rect("AlbumPanel", nullptr);
        panelObject->SetActive(false);
        big = Rect("AlbumImage", panelObject)->AddComponent<ui::Image>();
        GameObject* good = Rect("Good", nullptr);
        goodButton = good->AddComponent<ui::Button>();
        Rect("Album", good)->AddComponent<ui::Image>()->SetSprite(MakeSprite("pic"));
        // This button has no child named Album, while Plain below has the child but no Image on
        // it. Each must give its own message.
        bare = Rect("Bare", nullptr)->AddComponent<ui::Button>();
        GameObject* plain = Rect("Plain", nullptr);
        plainButton = plain->AddComponent<ui::Button>();
        Rect("Album", plain);
        auto* viewer = Rect("Viewer", nullptr)->AddComponent<ShowAlbum>();
        viewer->albumPanel = panelObject;
        // The empty entry at the end has to be passed over without stopping the others from being
        // hooked up.
        viewer->buttons = {goodButton, bare, plainButton, nullptr};
        // A second viewer without a panel shares the good button, so a single press reaches both
        // viewers.
        auto* orphan = Rect("Orphan", nullptr)->AddComponent<ShowAlbum>();
        orphan->buttons = {goodButton};
    }

    // Logged as the viewer woke, before any button was pressed.
    EXPECT_TRUE(log->Contains("[ShowAlbum] AlbumPanel 이 할당되지 않았습니다."));
    bare->Press();
    EXPECT_TRUE(
        log->Contains("[ShowAlbum] 버튼 'Bare'의 자식 중 'Album' 오브젝트를 찾을 수 없습니다."));
    plainButton->Press();
    EXPECT_TRUE(log->Contains("[ShowAlbum] 'Plain/Album' 오브젝트에 Image 컴포넌트가 없습니다."));
    // Both failed presses must leave the panel closed, not open it with no picture.
    EXPECT_FALSE(panelObject->activeSelf());
    goodButton->Press();  // both viewers hear it; the one without a panel logs
    EXPECT_TRUE(panelObject->activeSelf());
    // The viewer was given the panel but not this image, so it found the image beneath the panel.
    EXPECT_EQ(big->sprite()->name(), "pic");
    // Once on waking and once on the press, both from the viewer that has no panel.
    EXPECT_GE(log->Count(engine::LogLevel::Warning, "AlbumPanel 이 할당되지 않았습니다."), 2);
}

}  // namespace
