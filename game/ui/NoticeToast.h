#pragma once
// Puts each notice posted through Notices on screen for a moment: one at a
// time, later ones queued in order; a notice already showing or waiting is
// not queued again, the showing one only stays up longer. Runs on the
// unscaled clock, so it reads while the game is frozen.
#include <cstddef>
#include <deque>
#include <string>
#include <utility>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Text;
}

class NoticeToast : public engine::Component {
  public:
    // Shown while a notice is up; carries the label.
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::ui::Text> label;
    // Seconds of unscaled time each notice stays up.
    float showSeconds = 2.0f;
    // Notices waiting beyond this many are dropped, oldest first.
    std::size_t maxQueued = 3;

    // `text` broken at spaces into lines that fit `box`, and the largest font
    // size up to `fontSize` at which they do (measured as text is laid out:
    // 0.55 x size per character, 1.2 x size per line; half the size at least).
    static std::pair<std::string, float> FitText(const std::string& text, glm::vec2 box,
                                                 float fontSize);

    // The text on screen, or empty.
    const std::string& current() const { return current_; }
    std::size_t queued() const { return queue_.size(); }

  protected:
    // Starts listening for notices; nothing is on screen yet.
    void OnEnable() override;
    // Stops listening and takes the notice down.
    void OnDisable() override;
    // Moves on to the next notice when the shown one's time is up.
    void Update() override;

  private:
    void OnNotice(const std::string& text);
    void ShowNext();
    void Hide();

    std::deque<std::string> queue_;
    std::string current_;
    float fontSize_ = 0.0f;  // the label's own size, before any fitting
    float hideAt_ = 0.0f;
};
