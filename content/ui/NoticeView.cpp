#include "content/ui/NoticeView.h"

#include "content/art/Art.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/common/Notices.h"
#include "game/ui/NoticeToast.h"
#include "game/ui/ScreenShapeMatch.h"
#include "game/ui/roulette/RouletteController.h"
#include "shell/analytics/FirebaseManager.h"
#include "shell/consent/GDPR.h"

namespace content {
namespace {

namespace ui = engine::ui;
using engine::GameObject;

// Both anchors coincide, so the size delta is the full size, and a zero position puts the pivot on
// the parent's centre.
GameObject* Centered(const char* name, GameObject* parent, glm::vec2 size) {
    GameObject* o = GameObject::CreateWith<ui::RectTransform>(name, &parent->transform());
    auto& r = static_cast<ui::RectTransform&>(o->transform());
    r.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    r.SetPivot({0.5f, 0.5f});
    r.SetAnchoredPosition({0.0f, 0.0f});
    r.SetSizeDelta(size);
    return o;
}

}  // namespace

void BuildNoticeView() {
    engine::BuildScope scope;
    GameObject* root = GameObject::CreateWith<ui::RectTransform>(kNoticeCanvasName, nullptr);
    root->AddComponent<ui::Canvas>()->SetSortingOrder(kNoticeSortingOrder);
    root->AddComponent<ui::CanvasScaler>()->SetReferenceResolution({1080, 1920});
    root->AddComponent<ScreenShapeMatch>();

    // Wide enough for a short sentence at a size read at arm's length; it
    // takes no touches, and it goes where it covers no button.
    GameObject* panel = Centered(kNoticePanelName, root, {940, 160});
    ui::Image* back = panel->AddComponent<ui::Image>();
    back->SetSprite(Art::Sprite("panel_dark"));
    back->SetColor(engine::Color(0.08f, 0.05f, 0.18f, 0.92f));
    back->SetRaycastTarget(false);
    ui::Text* text = Centered("Text", panel, {880, 130})->AddComponent<ui::Text>();
    text->SetFontSize(50);
    text->SetBold(true);
    text->SetColor(engine::Color::White());
    text->SetAlignment(ui::TextAlign::MiddleCenter);

    auto* toast = root->AddComponent<NoticeToast>();
    // The middle first, then above and below it, then nearer the edges.
    toast->places = {0.0f, 430.0f, -430.0f, 640.0f, -640.0f, 800.0f, -800.0f};
    if (auto* roulette = GameObject::FindObjectOfType<RouletteController>(true))
        toast->keepClear.emplace_back(&roulette->gameObject());
    toast->panel = panel;
    toast->label = text;
    panel->SetActive(false);
}

void PostStoredDataNotices() {
    // The services open their files before any screen is up. The toast
    // listens once the scene is built, so the notices go out on the next
    // frame, from the main-thread queue.
    std::string analytics = shell::FirebaseManager::Service()->StoredDataNotice();
    std::string consent = shell::GDPR::Service()->StoredDataNotice();
    if (analytics.empty() && consent.empty()) return;
    engine::MainThreadQueue::Instance();
    engine::MainThreadQueue::Enqueue([analytics, consent] {
        if (!analytics.empty()) Notices::PostOnce("analytics-file", analytics);
        if (!consent.empty()) Notices::PostOnce("consent-file", consent);
    });
}

}  // namespace content
