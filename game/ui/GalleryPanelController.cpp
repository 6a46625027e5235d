/*
 * Draws the gallery one girl at a time and lets the player advance and open her album pictures.
 * UpdatePage is the hub: opening the panel, paging, a changed copy count and a successful lock
 * click all lead to it, and it redraws the picture, profile, count and slots from DataManager and
 * the page's GirlInfo. Progress itself lives in DataManager; the panel keeps just the current page
 * and the page last announced. Start wires the slot buttons and the count subscription, and
 * OnDestroy undoes both. When the store does not exist yet at opening, a coroutine puts off the
 * first draw until it does.
 */
#include "game/ui/GalleryPanelController.h"

#include <string>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/data/GirlInfo.h"
#include "game/manager/DataManager.h"
#include "game/manager/UI_Manager.h"

// Static, so listeners can subscribe without holding a panel. The int is the zero-based page
// index.
engine::Event<int> GalleryPanelController::onPageShown;
// Arguments in order: page, slot, the progress after the change, and whether the picture is now
// unlocked.
engine::Event<int, int, int, bool> GalleryPanelController::onAlbumChanged;

namespace {

constexpr engine::Logger kLog{"GalleryPanelController"};

const char* Bool(bool v) {
    return v ? "True" : "False";
}

void Show(engine::GameObject* o, bool visible) {
    if (o) o->SetActive(visible);
}

// Passes a null parent through as null, so calls can be nested, as UpdateProfile does for an
// "Image" inside an "Image", with one null check at the end.
engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
    if (!parent) return nullptr;
    engine::Transform* t = parent->transform().Find(name);
    return t ? &t->gameObject() : nullptr;
}

// Depth-first, children in order.
engine::GameObject* FindDeep(engine::Transform& parent, const std::string& name) {
    for (engine::Transform* child : parent.children()) {
        if (child->gameObject().name() == name) return &child->gameObject();
        if (engine::GameObject* found = FindDeep(*child, name)) return found;
    }
    return nullptr;
}

// A missing child, or one without a Text, is skipped silently, so a profile layout may leave out a
// line.
void SetChildText(engine::GameObject* parent, const std::string& name, const std::string& text) {
    if (engine::GameObject* o = Child(parent, name))
        if (auto* label = o->GetComponent<engine::ui::Text>()) label->SetText(text);
}

void SetLabel(engine::ui::Text* label, const std::string& text) {
    if (label) label->SetText(text);
}

void SetInteractable(engine::ui::Button* button, bool value) {
    if (button) button->SetInteractable(value);
}

}  // namespace

// Null covers both an index that is not a valid page and a page whose reference is empty; callers
// rely on this one check for both.
GirlInfo* GalleryPanelController::GirlAt(int g) const {
    return ValidPage(g) ? grils[std::size_t(g)].get() : nullptr;
}

bool GalleryPanelController::IsRevealed(int g) const {
    const DataManager* store = DataManager::Instance();
    if (!store) return false;
    if (store->GetAlbumProgress(g, 0) > 0 || store->IsAlbumUnlocked(g, 0)) return true;
    const GirlInfo* info = GirlAt(g);
    const auto& counts = store->IngameGirlsGetCount();
    const int waiting = g >= 0 && g < int(counts.size()) ? counts[std::size_t(g)] : 0;
    return info && info->unlockCountStage1 > 0 && waiting > 0;
}

// Pictures open in order: picture 2 cannot be filled until picture 1 is unlocked, whatever the
// number of copies held. UpdateAlbumSlots works out the same rule from its own snapshot of the
// store, so a change here must be made there too.
bool GalleryPanelController::IsFillable(int g, int s) const {
    const DataManager* store = DataManager::Instance();
    const GirlInfo* info = GirlAt(g);
    if (!store || !info || s < 0 || s >= kPictures) return false;
    const auto& counts = store->IngameGirlsGetCount();
    const int waiting = g < int(counts.size()) ? counts[std::size_t(g)] : 0;
    return info->UnlockCount(s) > 0 && waiting > 0 &&
           (s == 0 || store->IsAlbumUnlocked(g, s - 1)) && !store->IsAlbumUnlocked(g, s);
}

// Steps past the last page on purpose; UpdatePage wraps or clamps the index according to `loop`.
void GalleryPanelController::MoveToNext() {
    if (!grils.empty()) UpdatePage(currentIndex_ + 1);
}

void GalleryPanelController::MoveToPrevious() {
    if (!grils.empty()) UpdatePage(currentIndex_ - 1);
}

void GalleryPanelController::CloseAlbumPanel() {
    Show(albumPanel.get(), false);
}

// Also serves as the plain refresh: callers pass currentIndex_ to redraw the same page after a
// change in the store. With no pages it returns before touching the index or any widget.
void GalleryPanelController::UpdatePage(int index) {
    kLog.Info("UpdatePage: index=" + std::to_string(index));
    if (grils.empty()) {
        kLog.Warning("UpdatePage: grils is empty");
        return;
    }
    const int count = int(grils.size());
    if (loop) {
        // Past either end goes to the other end, however far past.
        if (index < 0)
            index = count - 1;
        else if (index >= count)
            index = 0;
    } else {
        // Without looping the index sticks at the ends: with 5 pages, 7 becomes 4 and -1 becomes
        // 0.
        index = std::max(0, std::min(index, count - 1));
    }
    // Set before the widgets are redrawn and before listeners run, so a click or a listener that
    // reads the current page gets the new one. The label counts from 1: index 0 of 5 reads "Girls
    // : 1/5".
    currentIndex_ = index;
    SetLabel(pageText.get(),
             "Girls : " + std::to_string(currentIndex_ + 1) + "/" + std::to_string(count));
    UpdateRepresentativeImage(currentIndex_);
    UpdateProfile(currentIndex_);
    UpdateGirlCount(currentIndex_);
    UpdateAlbumSlots(currentIndex_);
    // Redrawing the page already shown stays silent, so filling a slot does not announce a page
    // change. lastShown_ is updated before the event goes out, so a listener that refreshes the
    // same page does not trigger it again.
    if (lastShown_ != currentIndex_) {
        lastShown_ = currentIndex_;
        onPageShown.Invoke(currentIndex_);
    }
}

// Prefers an Image on a child named "Image" and falls back to one on the holder itself. A page
// without a GirlInfo clears the sprite, so the previous girl's picture does not linger.
void GalleryPanelController::UpdateRepresentativeImage(int g) {
    engine::GameObject* holder = Gril_Representative_Image.get();
    if (!holder) return;
    engine::ui::Image* image = nullptr;
    if (engine::GameObject* child = Child(holder, "Image"))
        image = child->GetComponent<engine::ui::Image>();
    if (!image) image = holder->GetComponent<engine::ui::Image>();
    if (!image) return;
    if (GirlInfo* info = GirlAt(g)) {
        image->SetSprite(info->representativeSprite);
        image->SetEnabled(info->representativeSprite != nullptr);
        // Black tints the sprite to a silhouette, keeping the outline visible while the girl is
        // unrevealed.
        image->SetColor(IsRevealed(g) ? engine::Color(1, 1, 1, 1) : engine::Color(0, 0, 0, 1));
    } else {
        image->SetSprite(nullptr);
        image->SetEnabled(false);
    }
}

void GalleryPanelController::UpdateProfile(int g) {
    engine::GameObject* profile = profileObject.get();
    if (!profile) return;
    GirlInfo* info = GirlAt(g);
    // Blanks the text lines, since those of the page shown before would otherwise stay up.
    if (!info) {
        for (const char* name : {"Name_TMP", "Age_TMP", "BirthDay_TMP", "BWH_TMP"})
            SetChildText(profile, name, "");
        return;
    }
    const bool revealed = IsRevealed(g);
    const std::string hidden = "???";
    // Used for all three colour channels below: 1 leaves the picture as it is, 0 blackens it.
    const float tone = revealed ? 1.0f : 0.0f;
    SetChildText(profile, "Name_TMP", revealed ? info->girlName : hidden);
    SetChildText(profile, "Age_TMP", "Age : " + (revealed ? info->girlAge : hidden));
    SetChildText(profile, "BirthDay_TMP", "Birth : " + (revealed ? info->girlBirthday : hidden));
    SetChildText(profile, "BWH_TMP", "BWH : " + (revealed ? info->girlbwh : hidden));

    engine::GameObject* face = Child(profile, "Image_Face");
    // The face may sit deeper in the layout than a direct child, so the whole subtree is searched
    // when the direct lookup fails.
    if (!face) face = FindDeep(profile->transform(), "Image_Face");
    if (face) {
        if (auto* image = face->GetComponent<engine::ui::Image>()) {
            image->SetSprite(info->profileSprite);
            image->SetEnabled(info->profileSprite != nullptr);
            if (info->profileSprite) image->SetAllDirty();
        }
    }
    if (engine::GameObject* picture = Child(Child(profile, "Image"), "Image")) {
        if (auto* image = picture->GetComponent<engine::ui::Image>()) {
            image->SetSprite(info->profileSprite);
            image->SetEnabled(info->profileSprite != nullptr);
            image->SetColor(engine::Color(tone, tone, tone, 1));
        }
    }
    UpdateRepresentativeImage(g);
}

// A missing store or an index outside the count list logs a warning and still writes "X0", so the
// label never keeps another girl's number.
void GalleryPanelController::UpdateGirlCount(int g) {
    engine::ui::Text* label = girlCountText.get();
    if (!label) {
        kLog.Warning("UpdateGirlCount: girlCountText is missing");
        return;
    }
    int waiting = 0;
    const DataManager* store = DataManager::Instance();
    if (!store)
        kLog.Warning("UpdateGirlCount: DataManager.instance is missing");
    else if (g < 0 || g >= int(store->IngameGirlsGetCount().size()))
        kLog.Warning("UpdateGirlCount: no held-copy count for index " + std::to_string(g));
    else
        waiting = store->IngameGirlsGetCount()[std::size_t(g)];
    label->SetText("X" + std::to_string(waiting));
}

// Reads everything the slots need from the store first, then draws them, because a slot's look
// also depends on whether the picture before it is unlocked. Without a store all pictures count as
// locked with no progress.
void GalleryPanelController::UpdateAlbumSlots(int g) {
    GirlInfo* info = GirlAt(g);
    if (!info) {
        ClearAlbumSlots();
        return;
    }
    const DataManager* store = DataManager::Instance();
    int waiting = 0;
    if (store && g < int(store->IngameGirlsGetCount().size()))
        waiting = store->IngameGirlsGetCount()[std::size_t(g)];
    bool u[kPictures]{};
    int p[kPictures]{};
    int r[kPictures]{};
    for (int s = 0; s < kPictures; ++s) {
        r[s] = info->UnlockCount(s);
        u[s] = store && store->IsAlbumUnlocked(g, s);
        p[s] = store ? store->GetAlbumProgress(g, s) : 0;
    }

    // The page card follows picture 0.
    engine::ui::Image* card = info->gameObject().GetComponent<engine::ui::Image>();
    // The card may be a child of the GirlInfo object instead of the object itself; `true` extends
    // the search to inactive children.
    if (!card) card = info->gameObject().GetComponentInChildren<engine::ui::Image>(true);
    if (card) {
        card->SetSprite(info->representativeSprite);
        card->SetEnabled(info->representativeSprite != nullptr);
        // Stricter than IsRevealed: the card stays black until picture 0 is fully unlocked, while
        // the representative picture already shows its colours once there is progress or a usable
        // copy.
        card->SetColor(u[0] ? engine::Color(1, 1, 1, 1) : engine::Color(0, 0, 0, 1));
    }

    // The scene may hold more slots than a girl has pictures. Slots from kPictures on have no
    // data: they are drawn locked and without a sprite, and inData is tested before the arrays are
    // indexed.
    for (int s = 0; s < int(albumSlots.size()); ++s) {
        const bool inData = s < kPictures;
        const bool unlocked = inData && u[s];
        const int progress = inData ? p[s] : 0;
        const int required = inData ? r[s] : 0;
        const bool previous = s == 0 || (inData && u[s - 1]);
        const bool fillable = inData && required > 0 && waiting > 0 && previous && !unlocked;
        // A picture just made available shows its counter even when no copy is held: once picture
        // 0 is unlocked, picture 1 shows 0 progress instead of the closed lock.
        const bool showProgress =
            inData && (progress >= 1 || unlocked || (s >= 1 && u[s - 1]) || fillable);
        AlbumSlot& slot = albumSlots[std::size_t(s)];

        if (engine::ui::Image* thumb = slot.albumImage.get()) {
            engine::SpritePtr sprite = inData ? info->albumSprites[std::size_t(s)] : nullptr;
            thumb->SetSprite(sprite);
            thumb->SetEnabled(sprite != nullptr);
        }
        if (engine::GameObject* button = slot.slotButton.get()) {
            button->SetActive(unlocked);
            SetInteractable(button->GetComponent<engine::ui::Button>(), unlocked);
        }
        if (engine::GameObject* overlay = slot.lockOverlay.get()) {
            overlay->SetActive(!unlocked);
            if (auto* image = overlay->GetComponent<engine::ui::Image>())
                image->SetRaycastTarget(true);
        }
        engine::ui::Text* text = slot.lockText.get();
        if (showProgress) {
            Show(slot.lockedObject.get(), false);
            if (text) text->gameObject().SetActive(true);
            if (engine::GameObject* bar = slot.sliderObject.get()) {
                bar->SetActive(true);
                engine::ui::Slider* slider = bar->GetComponent<engine::ui::Slider>();
                if (!slider) slider = bar->GetComponentInChildren<engine::ui::Slider>(true);
                // 3 of 10 sets the slider to 0.3. An unlock count of 0 would divide by zero, so
                // the slider is then left at its old value.
                if (slider && required > 0) slider->SetValue(float(progress) / float(required));
            }
            SetInteractable(slot.lockImageButton.get(), true);
            // An unlocked picture also takes the progress branch, but its text is emptied; a
            // counter such as "3/10" is for a picture still being filled whose predecessor is
            // open.
            const bool counting = !unlocked && required > 0 && previous;
            SetLabel(text, counting ? std::to_string(progress) + "/" + std::to_string(required)
                                    : std::string());
        } else {
            Show(slot.lockedObject.get(), true);
            if (text) text->gameObject().SetActive(false);
            Show(slot.sliderObject.get(), false);
            SetInteractable(slot.lockImageButton.get(), false);
        }
    }
}

// Puts the slots in the look of a locked picture without progress, for a page that has no
// GirlInfo. Both slot buttons end up unusable, so there is nothing to click on such a page.
void GalleryPanelController::ClearAlbumSlots() {
    for (AlbumSlot& slot : albumSlots) {
        if (engine::ui::Image* thumb = slot.albumImage.get()) {
            thumb->SetSprite(nullptr);
            thumb->SetEnabled(false);
        }
        Show(slot.slotButton.get(), false);
        Show(slot.lockOverlay.get(), true);
        Show(slot.lockedObject.get(), true);
        if (engine::ui::Text* text = slot.lockText.get()) {
            text->SetText("");
            text->gameObject().SetActive(false);
        }
        Show(slot.sliderObject.get(), false);
        SetInteractable(slot.lockImageButton.get(), false);
    }
}

// Does not ask the store whether the picture is unlocked; that rests on UpdateAlbumSlots, which
// hides the slot button until it is. A slot past the girl's pictures opens the panel with its
// image disabled.
void GalleryPanelController::OnAlbumSlotClicked(int slot) {
    GirlInfo* info = GirlAt(currentIndex_);
    if (grils.empty() || !info || slot < 0 || slot >= int(albumSlots.size())) return;
    kLog.Info("OnAlbumSlotClicked: index=" + std::to_string(currentIndex_) +
              ", slot=" + std::to_string(slot));
    OpenAlbumPanel(slot < kPictures ? info->albumSprites[std::size_t(slot)] : nullptr);
}

void GalleryPanelController::OpenAlbumPanel(const engine::SpritePtr& sprite) {
    Show(albumPanel.get(), true);
    if (engine::ui::Image* image = albumImage.get()) {
        image->SetSprite(sprite);
        image->SetEnabled(sprite != nullptr);
    }
}

// One click asks the store for one step of progress. The store has the last word: when
// IncrementAlbumProgress returns false there is no event, no heart and no redraw.
void GalleryPanelController::OnLockButtonClicked(int slot) {
    GirlInfo* info = GirlAt(currentIndex_);
    if (grils.empty() || !info || slot < 0 || slot >= int(albumSlots.size()) || slot >= kPictures)
        return;
    const int required = info->UnlockCount(slot);
    DataManager* store = DataManager::Instance();
    if (required <= 0 || (store && store->IsAlbumUnlocked(currentIndex_, slot))) return;
    if (store && store->IncrementAlbumProgress(currentIndex_, slot, required)) {
        kLog.Info("OnLockButtonClicked: index=" + std::to_string(currentIndex_) +
                  ", slot=" + std::to_string(slot) +
                  ", progress=" + std::to_string(store->GetAlbumProgress(currentIndex_, slot)) +
                  "/" + std::to_string(required));
        // Raised after the store has changed but before this method's own redraw, so listeners
        // should read values from the arguments or the store, not from the slot widgets.
        onAlbumChanged.Invoke(currentIndex_, slot, store->GetAlbumProgress(currentIndex_, slot),
                              store->IsAlbumUnlocked(currentIndex_, slot));
        PlayFlyingHeartAnimation(slot);
        UpdatePage(currentIndex_);
    }
    // Reached even when the increment was turned down: a click on a picture that can still be
    // unlocked is enough to dismiss the tutorial. Clicks stopped by the early returns above leave
    // it open.
    Show(Tutorial_Panel_2.get(), false);
    if (store) {
        store->SetIsTutorialPanel2Shown(true);
        kLog.Info("OnLockButtonClicked: IsTutorialPanel2Shown set to True");
    }
}

// Purely visual: a heart flies from the copy counter to the slot's lock button. Progress is
// already stored by then, so any missing piece just logs or returns and loses nothing.
void GalleryPanelController::PlayFlyingHeartAnimation(int slot) {
    engine::GameObject* from = getCountUI.get();
    if (!from) {
        kLog.Warning("PlayFlyingHeartAnimation: getCountUI is missing");
        return;
    }
    if (!flyingHeartTemplate) {
        kLog.Warning("PlayFlyingHeartAnimation: flyingHeartTemplate is missing");
        return;
    }
    if (slot < 0 || slot >= int(albumSlots.size()) ||
        !albumSlots[std::size_t(slot)].lockImageButton) {
        kLog.Warning("PlayFlyingHeartAnimation: no lock button for slot " + std::to_string(slot));
        return;
    }
    engine::GameObject* heart =
        engine::Instantiate(flyingHeartTemplate, from->transform().parent());
    if (!heart) return;
    if (!dynamic_cast<engine::ui::RectTransform*>(&heart->transform())) {
        kLog.Warning("PlayFlyingHeartAnimation: the heart has no RectTransform");
        engine::Destroy(heart);
        return;
    }
    engine::Transform& t = heart->transform();
    // The start position is set before the move begins, so the heart leaves from the counter and
    // not from wherever the template stood. Both ends are taken once; the heart does not follow a
    // button that moves meanwhile.
    t.SetPosition(from->transform().position());
    const glm::vec3 to = albumSlots[std::size_t(slot)].lockImageButton->transform().position();
    // The heart can be destroyed before the tween ends, for example along with its parent, so the
    // callback holds a Ref and checks it instead of keeping a raw pointer.
    engine::Ref<engine::GameObject> ref(heart);
    engine::Tweens::Move(t, to, 0.75f).SetEase(engine::Ease::OutQuad).OnComplete([ref] {
        if (engine::GameObject* h = ref.get()) engine::Destroy(h);
    });
    t.SetLocalScale({1, 1, 1});
    engine::Ref<engine::Transform> tref(&t);
    // Runs alongside the move: up to 1.2 in the first 0.25 s, down to 0.5 by 0.5 s, then the heart
    // keeps that size until the move ends at 0.75 s and destroys it.
    engine::Tweens::Scale(t, 1.2f, 0.25f).SetEase(engine::Ease::OutBack).OnComplete([tref] {
        if (engine::Transform* h = tref.get())
            engine::Tweens::Scale(*h, 0.5f, 0.25f).SetEase(engine::Ease::InBack);
    });
}

// Shows the hint once, when the gallery opens while the current stage is 2. Showing it sets the
// flag at once, so a second call hides the panel again; call this once per opening, not on each
// refresh.
void GalleryPanelController::UpdateTutorialPanel2() {
    DataManager* store = DataManager::Instance();
    engine::GameObject* panel = Tutorial_Panel_2.get();
    if (!store || !panel) return;
    if (store->IsTutorialPanel2Shown()) {
        panel->SetActive(false);
        kLog.Info("UpdateTutorialPanel2: already shown, hidden");
        return;
    }
    const bool show = store->CurrentStage() == 2;
    panel->SetActive(show);
    kLog.Info("UpdateTutorialPanel2: CurrentStage=" + std::to_string(store->CurrentStage()) +
              ", IsTutorialPanel2Shown=" + Bool(store->IsTutorialPanel2Shown()) +
              ", shouldShowTutorial=" + Bool(show));
    if (show) {
        store->SetIsTutorialPanel2Shown(true);
        kLog.Info("UpdateTutorialPanel2: IsTutorialPanel2Shown set to True");
    }
}

// The arguments are ignored and the whole current page is redrawn, since a copy count affects the
// silhouette, the counter and the slots alike. A hidden gallery skips the work because OnEnable
// redraws it.
void GalleryPanelController::OnGirlGetCountChanged(int, int) {
    if (gameObject().activeInHierarchy()) UpdatePage(currentIndex_);
}

void GalleryPanelController::OnEnable() {
    kLog.Info("OnEnable: the gallery opened on page " + std::to_string(currentIndex_));
    // No page has index -1, so the first UpdatePage after opening announces its page even if it is
    // the one shown last time.
    lastShown_ = -1;
    if (UI_Manager* ui = UI_Manager::Existing()) ui->OnOpenGalleryPanel();
    if (DataManager::Instance()) {
        UpdatePage(currentIndex_);
        UpdateTutorialPanel2();
    } else {
        StartCoroutine(WaitForStore());
    }
}

engine::Routine GalleryPanelController::WaitForStore() {
    while (!DataManager::Instance()) co_await engine::NextFrame();
    // Waits one more frame after the store appears before the first read, rather than drawing in
    // the very frame it is found.
    co_await engine::NextFrame();
    UpdatePage(currentIndex_);
    UpdateTutorialPanel2();
}

// Clears existing click listeners before adding its own, so one click is handled once. The lambdas
// copy the slot number and hold a Ref to the panel, so a button that outlives the panel does
// nothing when clicked.
void GalleryPanelController::Start() {
    for (int s = 0; s < int(albumSlots.size()); ++s) {
        AlbumSlot& slot = albumSlots[std::size_t(s)];
        engine::Ref<GalleryPanelController> self(this);
        if (engine::GameObject* o = slot.slotButton.get()) {
            if (auto* button = o->GetComponent<engine::ui::Button>()) {
                button->onClick.RemoveAllListeners();
                button->onClick.AddListener([self, s] {
                    if (GalleryPanelController* c = self.get()) c->OnAlbumSlotClicked(s);
                });
            }
        }
        if (engine::ui::Button* button = slot.lockImageButton.get()) {
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener([self, s] {
                if (GalleryPanelController* c = self.get()) c->OnLockButtonClicked(s);
            });
        }
    }
    if (!subscribed_) {
        countToken_ = DataManager::onIngameGirlGetCountChanged.Subscribe(
            this, &GalleryPanelController::OnGirlGetCountChanged);
        subscribed_ = true;
    }
}

// The count event is static and outlives the panel, so the subscription must be dropped here or
// the event would call into a destroyed object. subscribed_ ensures that a token is given back
// only if Start took one.
void GalleryPanelController::OnDestroy() {
    for (AlbumSlot& slot : albumSlots) {
        if (engine::GameObject* o = slot.slotButton.get())
            if (auto* button = o->GetComponent<engine::ui::Button>())
                button->onClick.RemoveAllListeners();
        if (engine::ui::Button* button = slot.lockImageButton.get())
            button->onClick.RemoveAllListeners();
    }
    if (subscribed_) {
        DataManager::onIngameGirlGetCountChanged.Unsubscribe(countToken_);
        subscribed_ = false;
    }
}
