#include "content/ui/Gallery.h"

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "content/art/Art.h"
#include "content/roster/Roster.h"
#include "content/ui/AlbumArtLoader.h"
#include "content/ui/RectBuild.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/data/GirlInfo.h"
#include "game/manager/UI_Manager.h"
#include "game/ui/GalleryInformation.h"
#include "game/ui/GalleryPanelController.h"
#include "game/ui/SmartImageFitter.h"
#include "game/ui/SnapPager.h"
#include "game/ui/StatePanel.h"
#include "shell/ad/ADMob.h"
#include "shell/home/SceneController.h"
#include "shell/tweeners/BackgroundScroll.h"

namespace {
constexpr engine::Logger kLog{"Interface"};
}  // namespace

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
namespace ui = engine::ui;
using rect::At;
using rect::Fill;
using rect::Flat;
using rect::kBottom;
using rect::kCenter;
using rect::kGold;
using rect::kInk;
using rect::kInkSoft;
using rect::kLeft;
using rect::kPill;
using rect::kRight;
using rect::kSoftWhite;
using rect::kTop;
using rect::kTopLeft;
using rect::kWhite;
using rect::Label;
using rect::Node;
using rect::Picture;
using rect::Rect;
using Align = ui::TextAlign;

// The interface's palette.
constexpr Color kBackdrop = Color(0.10f, 0.07f, 0.22f, 0.94f);
constexpr Color kDim = Color(0.05f, 0.03f, 0.13f, 0.86f);
constexpr Color kGhost = Color(1.0f, 1.0f, 1.0f, 0.14f);
constexpr Color kClear = Color(0, 0, 0, 0);
// A character not met yet, in the page's violets.
constexpr Color kSilhouetteCard = Color(0.45f, 0.38f, 0.78f, 0.95f);
constexpr Color kSilhouetteShade = Color(0.11f, 0.08f, 0.24f, 1.0f);
constexpr Color kSilhouetteMarkInk = Color(0.78f, 0.72f, 1.0f, 0.85f);

// Layout of one page and the viewport that shows one page at a time.
constexpr glm::vec2 kViewport{1080, 540};
constexpr float kCard = 520;

ui::Button* MakeButton(GameObject* o) {
    ui::Button* button = o->AddComponent<ui::Button>();
    if (auto* image = o->GetComponent<ui::Image>()) {
        image->SetRaycastTarget(true);
        button->SetTargetGraphic(image);
    }
    return button;
}

// A round arrow button at one side of the pages: a pill with a chevron.
ui::Button* ArrowButton(const std::string& name, GameObject* parent, glm::vec2 anchor, float x,
                        float y, bool left) {
    GameObject* o = At(name, parent, anchor, {x, y}, {120, 160});
    Picture(o, "panel_dark", true, Color(1, 1, 1, 0.9f));
    ui::Button* button = MakeButton(o);
    Label("Arrow", o, left ? "<" : ">", 96, kWhite, kCenter, {left ? -4.0f : 4.0f, 8}, {120, 140});
    return button;
}

GameObject* BuildFlyingHeart(engine::Transform* parent) {
    GameObject* heart = GameObject::CreateWith<ui::RectTransform>("FlyingHeart", parent);
    ui::RectTransform& r = Rect(heart);
    r.SetAnchors(kCenter, kCenter);
    r.SetPivot(kCenter);
    r.SetSizeDelta({110, 110});
    Picture(heart, "heart");
    return heart;
}

// A character not met yet: the gallery tints her picture black; the page
// shows her figure as a silhouette on a card of the page's own colours
// instead, with a question mark.
class SilhouetteMark : public engine::Component {
  public:
    engine::Ref<ui::Image> card;
    engine::Ref<GameObject> silhouette;

  protected:
    // After the gallery's redraws of the frame.
    void LateUpdate() override {
        ui::Image* image = card.get();
        GameObject* s = silhouette.get();
        const bool dark = image && image->color().r < 0.5f;
        // The black square itself is not drawn; the silhouette stands in for it.
        if (dark && image->color().a > 0.0f) image->SetColor(kClear);
        if (s && s->activeSelf() != dark) s->SetActive(dark);
    }
};

// Keeps the profile chip's silhouette the figure of the page shown.
class SilhouetteFigure : public engine::Component {
  public:
    engine::Ref<GalleryPanelController> gallery;
    engine::Ref<ui::Image> figure;

  protected:
    void LateUpdate() override {
        const GalleryPanelController* g = gallery.get();
        ui::Image* f = figure.get();
        if (!g || !f || g->CurrentIndex() == shown_) return;
        shown_ = g->CurrentIndex();
        f->SetSprite(Art::SilhouetteSprite(shown_));
    }

  private:
    int shown_ = 0;
};

// The stand-in for a picture not yet revealed: a card in the page's style,
// the figure in its shade, a question mark over it.
GameObject* Silhouette(GameObject* parent, int g, glm::vec2 size, float mark) {
    GameObject* back = Fill("Silhouette", parent);
    Picture(back, "panel_dark", false, kSilhouetteCard);
    GameObject* figure = Fill("Figure", back);
    Rect(figure).SetOffsetMin({size.x * 0.12f, size.y * 0.04f});
    Rect(figure).SetOffsetMax({-size.x * 0.12f, -size.y * 0.04f});
    ui::Image* shape = figure->AddComponent<ui::Image>();
    shape->SetSprite(Art::SilhouetteSprite(g));
    shape->SetPreserveAspect(true);
    shape->SetRaycastTarget(false);
    shape->SetColor(kSilhouetteShade);
    if (mark > 0)
        Label("Unknown", back, "?", mark, kSilhouetteMarkInk, kCenter, {0, mark * 0.05f}, size);
    back->SetActive(false);
    return back;
}

// One page of the strip: the character's card with her GirlInfo.
void BuildPage(GameObject* strip, int g, GalleryPanelController* gallery) {
    GameObject* page = At("Page" + std::to_string(g), strip, kLeft, {0, 0}, {kCard, kCard});
    ui::Image* card = page->AddComponent<ui::Image>();
    card->SetRaycastTarget(false);
    card->SetPreserveAspect(true);
    gallery->grils.emplace_back(AddGirlInfo(page, g, false));  // pictures drawn when shown
    auto* silhouette = page->AddComponent<SilhouetteMark>();
    silhouette->card = card;
    silhouette->silhouette = Silhouette(page, g, {kCard, kCard}, 220);
}

void BuildPages(GameObject* panel, GalleryPanelController* gallery, ui::Button* previous,
                ui::Button* next) {
    GameObject* viewport = At("Pages", panel, kTop, {0, -360}, kViewport);
    Flat(viewport, kClear, true);  // catches drags anywhere over the pages
    GameObject* strip = Node("Strip", viewport);
    ui::RectTransform& s = Rect(strip);
    s.SetAnchors({0, 0.5f}, {0, 0.5f});
    s.SetPivot({0, 0.5f});
    s.SetAnchoredPosition({0, 0});
    const float gap = kViewport.x - kCard;
    s.SetSizeDelta({gap + kRosterSize * kCard + (kRosterSize - 1) * gap, kCard});
    auto* layout = strip->AddComponent<ui::HorizontalLayoutGroup>();
    layout->SetChildAlignment(ui::TextAnchor::MiddleLeft);
    layout->SetChildForceExpandWidth(false);
    layout->SetChildForceExpandHeight(false);
    for (int g = 0; g < kRosterSize; ++g) BuildPage(strip, g, gallery);

    // The gallery's own page steps first, then the pager's (which attaches
    // when enabled), so both land on the same page; a swipe moves the pager,
    // and the gallery follows it.
    engine::Ref<GalleryPanelController> ref(gallery);
    previous->onClick.AddListener([ref] {
        if (GalleryPanelController* g = ref.get()) g->MoveToPrevious();
    });
    next->onClick.AddListener([ref] {
        if (GalleryPanelController* g = ref.get()) g->MoveToNext();
    });
    auto* pager = viewport->AddComponent<SnapPager>();
    pager->albumContents = &Rect(viewport);
    pager->content = &s;
    pager->layoutGroup = layout;
    pager->loop = gallery->loop;
    pager->pageLeftButton = previous;
    pager->pageRightButton = next;
    pager->onIndexChanged.AddListener([ref](int index) {
        GalleryPanelController* g = ref.get();
        if (g && g->CurrentIndex() != index) g->UpdatePage(index);
    });
    auto* info = panel->AddComponent<GalleryInformation>();
    info->ScrollView = viewport;
}

// A progress bar: the back, and a fill whose anchors the slider sets.
GameObject* ProgressBar(GameObject* parent, glm::vec2 position, glm::vec2 size) {
    GameObject* bar = At("Progress", parent, kTop, position, size);
    Picture(bar, "progress_back");
    GameObject* area = Fill("FillArea", bar);
    Rect(area).SetOffsetMin({6, 6});
    Rect(area).SetOffsetMax({-6, -6});
    GameObject* fill = Fill("Fill", area);
    Picture(fill, "progress_fill");
    auto* slider = bar->AddComponent<ui::Slider>();
    slider->SetInteractable(false);
    slider->SetFillRect(&Rect(fill));
    slider->SetValue(0);
    return bar;
}

GalleryPanelController::AlbumSlot BuildAlbumSlot(GameObject* row, int s) {
    const glm::vec2 size{300, 400};
    GameObject* slot = At("AlbumSlot" + std::to_string(s), row, kTop, {(s - 1) * 336.0f, 0}, size);
    Flat(At("Shadow", slot, kCenter, {6, -10}, size), Color(0.02f, 0.0f, 0.08f, 0.45f));
    GalleryPanelController::AlbumSlot out;
    GameObject* thumb = Fill("AlbumImage", slot);
    out.albumImage = Flat(thumb, kWhite);

    GameObject* open = Fill(kAlbumSlotButtonPrefix + std::to_string(s), slot);
    Flat(open, kClear, true);
    MakeButton(open);
    GameObject* view = At("ViewHint", open, kBottom, {0, 14}, {170, 56});
    Picture(view, "panel_dark", false, kPill);
    Label("Text", view, "VIEW", 32, kWhite, kCenter, {0, 2}, {160, 50});
    out.slotButton = open;

    GameObject* overlay = Fill("LockOverlay", slot);
    Picture(overlay, "album_locked", true);
    out.lockOverlay = overlay;
    Label("Number", overlay, std::to_string(s + 1), 44, Color(1, 1, 1, 0.55f), kTopLeft, {18, -12},
          {60, 60});

    // The progress bar hangs under the card while the picture fills.
    out.sliderObject = ProgressBar(overlay, {0, -414}, {280, 44});
    out.lockText = Label("ProgressText", overlay, "", 32, kWhite, kTop, {0, -412}, {280, 46});

    GameObject* lock =
        At(kAlbumLockButtonPrefix + std::to_string(s), overlay, kBottom, {0, 20}, {230, 96});
    Picture(lock, "button_orange", true);
    out.lockImageButton = MakeButton(lock);
    Picture(At("Heart", lock, kLeft, {22, 4}, {62, 62}), "heart");
    Label("Caption", lock, "+1", 52, kWhite, kCenter, {26, 6}, {130, 80});

    // Covers the lock button while the picture cannot take copies yet.
    GameObject* locked = At("Locked", overlay, kBottom, {0, 20}, {236, 100});
    Picture(locked, "button_grey");
    Label("Text", locked, "LOCKED", 40, kWhite, kCenter, {0, 6}, {220, 80});
    out.lockedObject = locked;
    return out;
}

void BuildProfile(GameObject* panel, GalleryPanelController* gallery) {
    GameObject* profile = At("Profile", panel, kTop, {0, -915}, {1000, 270});
    Picture(profile, "panel");
    gallery->profileObject = profile;

    GameObject* chip = At("Representative", profile, kLeft, {24, 0}, {222, 222});
    GameObject* chipImage = Fill("Image", chip);
    ui::Image* chipPicture = chipImage->AddComponent<ui::Image>();
    chipPicture->SetRaycastTarget(false);
    gallery->Gril_Representative_Image = chip;
    // Her silhouette while unknown; the figure follows the page shown.
    auto* chipMark = chip->AddComponent<SilhouetteMark>();
    chipMark->card = chipPicture;
    GameObject* chipSilhouette = Silhouette(chip, 0, {222, 222}, 110);
    chipMark->silhouette = chipSilhouette;
    auto* follow = chip->AddComponent<SilhouetteFigure>();
    follow->gallery = gallery;
    if (engine::Transform* f = chipSilhouette->transform().Find("Figure"))
        follow->figure = f->gameObject().GetComponent<ui::Image>();

    Label("Name_TMP", profile, "", 62, kInk, kTopLeft, {290, -26}, {440, 80}, true,
          Align::MiddleLeft);
    Label("Age_TMP", profile, "", 29, kInkSoft, kTopLeft, {292, -118}, {680, 46}, false,
          Align::MiddleLeft);
    Label("BirthDay_TMP", profile, "", 29, kInkSoft, kTopLeft, {292, -166}, {680, 46}, false,
          Align::MiddleLeft);
    Label("BWH_TMP", profile, "", 29, kInkSoft, kTopLeft, {292, -214}, {680, 46}, false,
          Align::MiddleLeft);

    // Copies waiting, with her face; the flying heart starts here.
    GameObject* count = At("GetCount", profile, {1, 1}, {-24, -24}, {250, 96});
    Picture(count, "panel_dark", false, kPill);
    GameObject* face = At("Image_Face", count, kLeft, {8, 0}, {80, 80});
    face->AddComponent<ui::Image>()->SetRaycastTarget(false);
    gallery->girlCountText =
        Label("Count", count, "X0", 52, kGold, kLeft, {100, 4}, {140, 80}, true, Align::MiddleLeft);
    gallery->getCountUI = count;
}

void BuildTutorial(GameObject* panel, GalleryPanelController* gallery) {
    // Under the album row, clear of the portrait; the hand points up at the
    // first picture's +1.
    GameObject* tip = At("TutorialPanel2", panel, kTop, {0, -1612}, {880, 150});
    Picture(tip, "panel");
    Picture(At("Hand", tip, kTop, {-336, 70}, {110, 110}), "tutorial_hand");
    Label("Text", tip, "Tap +1 to spend a copy on her album.\nFull pictures open in full size.", 34,
          kInk, kCenter, {0, 0}, {820, 120}, false);
    tip->SetActive(false);
    gallery->Tutorial_Panel_2 = tip;
}

GameObject* BuildAlbumPanel(GameObject* parent, GalleryPanelController* gallery) {
    GameObject* panel = Fill("AlbumPanel", parent);
    Flat(panel, kDim, true);  // keeps taps off the gallery beneath
    // The frame takes the panel less a margin, whatever the window's shape;
    // the picture (with its own rim) keeps its shape inside it, over the dim.
    GameObject* frame = Fill("Frame", panel);
    Rect(frame).SetOffsetMin({40, 110});
    Rect(frame).SetOffsetMax({-40, -150});
    GameObject* area = Fill("PictureArea", frame);
    Rect(area).SetOffsetMin({20, 20});
    Rect(area).SetOffsetMax({-20, -20});
    GameObject* image = Node("AlbumImage", area);
    gallery->albumImage = Flat(image, kWhite);
    // Contained, not cropped: nothing clips UI here, and a crop would spill.
    auto* fitter = image->AddComponent<SmartImageFitter>();
    fitter->targetAreaUI = &Rect(area);
    fitter->fitContain = true;
    GameObject* close = At(kAlbumCloseButtonName, frame, {1, 1}, {30, 40}, {130, 130});
    Picture(close, "close", true);
    engine::Ref<GalleryPanelController> ref(gallery);
    MakeButton(close)->onClick.AddListener([ref] {
        if (GalleryPanelController* g = ref.get()) g->CloseAlbumPanel();
    });
    panel->SetActive(false);
    gallery->albumPanel = panel;
    return panel;
}

struct Tab {
    const char* name;
    const char* inactiveName;
    const char* caption;
    const char* icon;
    GameObject* panel;
};

// One tab: the selected look (blue pill) and the unselected one (ghost pill).
shell::ScenePair BuildTab(GameObject* bar, const Tab& tab, float x, float width, bool selected) {
    const glm::vec2 size{width, 88};
    GameObject* active = At(std::string(tab.name) + "TabActive", bar, kCenter, {x, 0}, size);
    Picture(active, "button_blue", true);
    ui::Button* activeButton = MakeButton(active);
    GameObject* inactive = At(tab.inactiveName, bar, kCenter, {x, 0}, size);
    Picture(inactive, "panel", true, kGhost);
    ui::Button* inactiveButton = MakeButton(inactive);
    for (GameObject* look : {active, inactive}) {
        const bool on = look == active;
        Picture(At("Icon", look, kLeft, {24, 2}, {64, 64}), tab.icon, false,
                on ? kWhite : Color(1, 1, 1, 0.7f));
        Label("Caption", look, tab.caption, 40, on ? kWhite : kSoftWhite, kCenter, {30, 4},
              {width - 110, 76}, on);
    }
    active->SetActive(selected);
    inactive->SetActive(!selected);
    return {activeButton, inactiveButton, tab.panel};
}

}  // namespace

void BuildNavigation(GameObject* safe, UI_Manager* manager) {
    engine::Resources::RegisterTemplate(kFlyingHeartTemplate, BuildFlyingHeart);
    GameObject* home = manager ? manager->Main_Panel.get() : nullptr;
    if (!safe || !home) {
        kLog.Warning("no home panel; the gallery and tab bar are left out");
        return;
    }
    GameObject* nav = Fill("Navigation", safe);

    // --- the gallery panel ---
    GameObject* panel = Fill(kGalleryPanelName, nav);
    Flat(panel, kBackdrop, true);
    // A faint pattern drifting behind everything the gallery shows.
    GameObject* pattern = Fill("Pattern", panel);
    auto* tiles = pattern->AddComponent<ui::RawImage>();
    if (engine::SpritePtr tile = Art::Sprite("gallery_pattern")) tiles->SetTexture(tile->texture());
    tiles->SetColor(kSoftWhite.WithAlpha(0.07f));
    tiles->SetRaycastTarget(false);
    tiles->SetUVRect({0, 0, 4, 7});  // tiles near square on the portrait panel
    auto* drift = pattern->AddComponent<shell::BackgroundScroll>();
    drift->pattern = tiles;
    drift->offsetX = 0.03f;
    drift->offsetY = 0.05f;
    auto* gallery = panel->AddComponent<GalleryPanelController>();
    // On an object that stays active, so it hears the first page drawn.
    nav->AddComponent<AlbumArtLoader>()->gallery = gallery;
    gallery->flyingHeartTemplate = engine::Prefab(kFlyingHeartTemplate);
    GameObject* counter = At("PageCounter", panel, kTop, {0, -272}, {420, 76});
    Picture(counter, "panel_dark", false, kPill);
    gallery->pageText =
        Label("Text", counter, "Girls : 1/20", 42, kWhite, kCenter, {0, 2}, {400, 70});

    ui::Button* previous = ArrowButton(kGalleryPreviousButtonName, panel, kLeft, 0, 0, true);
    ui::Button* next = ArrowButton(kGalleryNextButtonName, panel, kRight, 0, 0, false);
    BuildPages(panel, gallery, previous, next);
    // The arrows sit over the pages, level with the cards' middle.
    for (ui::Button* b : {previous, next}) {
        b->transform().SetAsLastSibling();
        Rect(&b->gameObject())
            .SetAnchors(b == previous ? glm::vec2(0, 1) : glm::vec2(1, 1),
                        b == previous ? glm::vec2(0, 1) : glm::vec2(1, 1));
        Rect(&b->gameObject()).SetPivot(b == previous ? glm::vec2(0, 0.5f) : glm::vec2(1, 0.5f));
        Rect(&b->gameObject()).SetAnchoredPosition({b == previous ? 20.0f : -20.0f, -630});
    }

    // Album slots before the profile, so the heart (made beside the count,
    // inside the profile) draws over them.
    GameObject* row = At("AlbumRow", panel, kTop, {0, -1205}, {1008, 400});
    for (int s = 0; s < GalleryPanelController::kPictures; ++s)
        gallery->albumSlots[std::size_t(s)] = BuildAlbumSlot(row, s);
    BuildProfile(panel, gallery);
    BuildTutorial(panel, gallery);
    panel->SetActive(false);

    // --- the tab bar, on the home screen only ---
    // Under the gold and stage, clear of the banner at the bottom; with the
    // Settings tab beside it, it ends left of the gallery button.
    GameObject* bar = At("TabBar", nav, kTop, {-124, -148}, {660, 104});
    Picture(bar, "panel_dark", true, Color(1, 1, 1, 0.92f));
    // Tabs share the bar evenly; another tab is one more entry here.
    const std::vector<Tab> tabs = {
        {"Home", kHomeTabButtonName, "HOME", "home_icon", home},
        {"Gallery", kGalleryTabButtonName, "GALLERY", "gallery_icon", panel},
    };
    const float cell = 640.0f / float(tabs.size());
    std::vector<shell::ScenePair> pairs;
    for (std::size_t i = 0; i < tabs.size(); ++i)
        pairs.push_back(
            BuildTab(bar, tabs[i], -320.0f + cell * (float(i) + 0.5f), cell - 12, i == 0));
    auto* visible = nav->AddComponent<StatePanel>();
    visible->target = bar;
    visible->showInMain = true;

    // The switch between Home and Gallery is a real break: it may show an
    // interstitial (at most one per the ad manager's gap). Leaving Settings
    // presses the Home tab too, and asks nothing. Added before the tab
    // switcher wakes, so it still sees the panel the player is leaving.
    engine::Ref<GameObject> homeRef(home), galleryRef(panel);
    for (std::size_t i = 0; i < 2 && i < pairs.size(); ++i) {
        if (ui::Button* tab = pairs[i].inactiveButton.get())
            tab->onClick.AddListener([homeRef, galleryRef] {
                const GameObject* h = homeRef.get();
                const GameObject* g = galleryRef.get();
                const bool fromHomeOrGallery = (h && h->activeSelf()) || (g && g->activeSelf());
                shell::ADMob* ads = shell::ADMob::Instance();
                if (fromHomeOrGallery && ads && ads->CanShowInterstitialAd())
                    ads->ShowInterstitialAd();
            });
    }
    GameObject::Create("TabSwitcher", &nav->transform())
        ->AddComponent<shell::SceneController>()
        ->SetPairs(pairs);

    // Gold and stage stay in view over the gallery; the full-size picture
    // covers everything.
    if (engine::Transform* top = safe->transform().Find("TopBar")) top->SetAsLastSibling();
    // Album pictures and page turns never ask for an ad.
    BuildAlbumPanel(safe, gallery);

    // The home screen's gallery button opens the Gallery tab (and asks for
    // an interstitial through it).
    if (GameObject* galleryButton = manager->Gallery_Button.get()) {
        if (auto* button = galleryButton->GetComponent<ui::Button>()) {
            engine::Ref<ui::Button> tab(pairs[1].inactiveButton.get());
            button->onClick.AddListener([tab] {
                if (ui::Button* t = tab.get()) t->Press();
            });
        }
    }
}

}  // namespace content
