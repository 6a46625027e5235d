/*
 * Translates game events into sounds. Most effects are fired from event handlers, while the laser
 * hum and the roulette tick come from state that Update polls every frame. Awake registers the
 * sound bank before OnEnable asks for music. The subscription tokens taken in OnEnable are given
 * back in OnDisable, which also ends the hum and the music, so the component can be switched off
 * and on again.
 */
#include "game/feel/GameAudio.h"

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/feel/SoundBank.h"
#include "game/gate/Gate.h"
#include "game/manager/GameManager.h"
#include "game/manager/StackManager.h"
#include "game/player/Laser.h"
#include "game/player/Player_Hit.h"
#include "game/settings/GameSettings.h"
#include "game/ui/roulette/RouletteController.h"

using engine::audio::Audio;

namespace {

// The player's volumes (0..100) scale the mix's own balance of the two buses.
void ApplyVolumes() {
    // Muting gives 0 whatever the stored volume is, and leaves that volume untouched for unmuting.
    // Music keeps a ceiling of 0.7: a setting of 50 yields 0.35 on its bus, while effects at 50
    // yield 0.5.
    const float music = GameSettings::MusicMuted() ? 0.0f : GameSettings::MusicVolume() / 100.0f;
    const float effects =
        GameSettings::EffectsMuted() ? 0.0f : GameSettings::EffectsVolume() / 100.0f;
    Audio::SetVolume(engine::audio::Bus::Music, 0.7f * music);
    Audio::SetVolume(engine::audio::Bus::Effects, effects);
}

}  // namespace

void GameAudio::Awake() {
    SoundBank::RegisterAll();
}

void GameAudio::OnEnable() {
    stateToken_ =
        GameManager::onGameStateChanged.Subscribe([this](GameState s) { OnGameStateChanged(s); });
    gateToken_ = Gate::onGateTaken.Subscribe(
        [this](Gate& g, int before, int after) { OnGateTaken(g, before, after); });
    contactToken_ = Player_Hit::onContact.Subscribe(
        [this](const std::string& tag, glm::vec3 where) { OnContact(tag, where); });
    stackToken_ = StackManager::onStackCollected.Subscribe(
        [this](int id, int count) { OnStackCollected(id, count); });
    clickToken_ = engine::ui::EventSystem::onClick.Subscribe(
        [this](const std::string& target) { OnClick(target); });
    // Reapplies both buses whichever setting changed, so the handler needs neither the name nor
    // the value.
    settingToken_ =
        GameSettings::onSettingChanged.Subscribe([](const std::string&, int) { ApplyVolumes(); });
    // The events report changes only, so the current volumes and the current state's music are
    // applied once here. Without a manager the home music plays.
    ApplyVolumes();
    const GameManager* gm = GameManager::Existing();
    PlayMusicFor(gm ? gm->currentGameState() : GameState::Main);
}

void GameAudio::OnDisable() {
    GameManager::onGameStateChanged.Unsubscribe(stateToken_);
    Gate::onGateTaken.Unsubscribe(gateToken_);
    Player_Hit::onContact.Unsubscribe(contactToken_);
    StackManager::onStackCollected.Unsubscribe(stackToken_);
    engine::ui::EventSystem::onClick.Unsubscribe(clickToken_);
    GameSettings::onSettingChanged.Unsubscribe(settingToken_);
    Audio::Stop(laserVoice_);
    // Cleared so that Update, after a re-enable, does not take the stopped voice for a running
    // hum.
    laserVoice_ = 0;
    Audio::StopMusic();
}

void GameAudio::Update() {
    if (!laser) laser = engine::GameObject::FindObjectOfType<Laser>(true);
    const Laser* beam = laser.get();
    const bool firing = beam && beam->laserVisible;
    // Asks whether the voice is playing rather than whether an id is held, so a hum that ended by
    // itself is started again while the beam is still visible.
    if (firing && !Audio::IsPlaying(laserVoice_)) {
        laserVoice_ = Audio::PlayEffect(SoundBank::kLaser, 1.0f, true);
    } else if (!firing && laserVoice_) {
        Audio::Stop(laserVoice_);
        laserVoice_ = 0;
    }

    // A tick each time the roulette's pointer crosses into another zone.
    // Found once, hidden or not: the end panel shows and hides it.
    if (!roulette_) roulette_ = engine::GameObject::FindObjectOfType<RouletteController>(true);
    const RouletteController* r = roulette_.get();
    const engine::ui::RectTransform* pointer =
        r && r->isActiveAndEnabled() ? r->pointer.get() : nullptr;
    // A hidden or locked roulette forgets the zone. The next visible frame then just records where
    // the pointer is, without a tick for a crossing that never happened. The pointer is non-null
    // only when r is, which makes reading isLocked after it valid.
    if (!pointer || r->isLocked) {
        lastZone_ = -1;
        return;
    }
    const int zone = RouletteController::ZoneIndex(pointer->anchoredPosition().x, r->leftX,
                                                   r->rightX, int(r->autoMultipliers.size()));
    // Zones 2 to 3 tick once; a jump from 1 to 4 within one frame also ticks once, since only the
    // two frames' zones are compared.
    if (lastZone_ >= 0 && zone != lastZone_) Audio::PlayEffect(SoundBank::kTick, 0.8f);
    lastZone_ = zone;
}

void GameAudio::PlayMusicFor(GameState state) {
    Audio::PlayMusic(state == GameState::InGame    ? SoundBank::kMusic
                     : state == GameState::GameEnd ? SoundBank::kMusicEnd
                                                   : SoundBank::kMusicHome);
}

void GameAudio::OnGameStateChanged(GameState state) {
    PlayMusicFor(state);
    if (state != GameState::GameEnd) return;
    const GameManager* gm = GameManager::Existing();
    // Without a manager the run counts as won.
    const bool lost = gm && gm->IsGameOver();
    Audio::PlayEffect(lost ? SoundBank::kLose : SoundBank::kWin);
}

void GameAudio::OnGateTaken(Gate&, int before, int after) {
    // An unchanged count, such as 5 to 5, gets the good sound.
    Audio::PlayEffect(after >= before ? SoundBank::kGateGood : SoundBank::kGateBad);
}

void GameAudio::OnContact(const std::string& tag, glm::vec3) {
    if (tag == "Money")
        Audio::PlayEffect(SoundBank::kCoin);
    else if (tag == "Item")
        Audio::PlayEffect(SoundBank::kItem);
    else
        Audio::PlayEffect(SoundBank::kHit);
}

void GameAudio::OnStackCollected(int, int) {
    Audio::PlayEffect(SoundBank::kRecruit);
}

void GameAudio::OnClick(const std::string&) {
    Audio::PlayEffect(SoundBank::kTap, 0.7f);
}
