#pragma once
// The game scene's sound: a music loop for each screen, and an effect for every moment the
// player should hear (laser hum while firing, recruits, gates, pickups, hits,
// the end of a run, button taps, roulette ticks).
#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/common/GameState.h"

class Gate;
class Laser;
class RouletteController;

class GameAudio : public engine::Component {
  public:
    engine::Ref<Laser> laser;  // found in the scene when empty

  protected:
    // When created: builds the sounds (once per process).
    void Awake() override;
    // When enabled: listens to the game and starts the music.
    void OnEnable() override;
    // When disabled: stops listening, the hum and the music.
    void OnDisable() override;
    // Every frame: follows the laser and the roulette pointer.
    void Update() override;

  private:
    void OnGameStateChanged(GameState state);
    // Home, run and end each have their loop.
    void PlayMusicFor(GameState state);
    void OnGateTaken(Gate& gate, int before, int after);
    void OnContact(const std::string& tag, glm::vec3 where);
    void OnStackCollected(int id, int count);
    void OnClick(const std::string& target);

    int laserVoice_ = 0;
    int lastZone_ = -1;
    engine::Ref<RouletteController> roulette_;
    std::uint64_t stateToken_ = 0, gateToken_ = 0, contactToken_ = 0, stackToken_ = 0,
                  clickToken_ = 0, settingToken_ = 0;
};
