#pragma once
// Timed input for headless runs and tests: JSON Lines, one action per line,
// each with the frame it applies to. Coordinates are pixels of the reference
// 1080 x 1920 portrait screen with the origin at the top-left.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/ext/vector_double2.hpp>
#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Frames.h"
#include "engine/input/Input.h"

namespace app {

// How a pointer line moves the pointer.
enum class PointerAction { Down, Move, Up };

struct ScriptHooks {
    // Presses the interface object with this name; false when it could not be pressed.
    std::function<bool(const std::string& name)> click;
    // Sets an ad format's ("all" for every one) mode; false with a message when refused.
    std::function<bool(const std::string& format, const std::string& mode, std::string& error)> ads;
    // Turns the reduced-motion setting on or off.
    std::function<void(bool on)> reducedMotion;
    // Sets the consent service's mode; false with a message when refused.
    std::function<bool(const std::string& mode, std::string& error)> consent;
    // Delivers a push message; title and body absent make a data-only message.
    std::function<void(const std::string& from, const std::optional<std::string>& title,
                       const std::optional<std::string>& body)>
        push;

    // Input, as a player gives it. Empty hooks hand it to engine::Input and
    // the world directly (headless); a window routes it through its own
    // events instead, so it reaches the game as the devices' input does.
    // `screen` is in engine screen pixels; `id` is the mouse button or finger.
    std::function<void(PointerAction action, bool touch, int id, glm::vec2 screen)> pointer;
    std::function<void(engine::Key key, bool down)> key;
    std::function<void(bool focused)> focus;
    std::function<void(bool minimised)> minimise;
    // Resizes the window (logical size); headless the screen becomes the
    // portrait picture such a window shows. Without a hook the line does nothing.
    std::function<void(int width, int height)> window;
    // Sets the game's screen; empty, engine::Screen directly (a window sizes
    // its own screen and ignores the line).
    std::function<void(int width, int height, float dpi)> screen;
    // Presses the close button of the full-screen ad in front.
    std::function<void()> closeAd;
    // Told of every line as it is applied: `kind` and the whole line.
    std::function<void(const std::string& kind, const nlohmann::json& line)> applied;
};

class Script {
  public:
    // Parses the whole text. On a malformed line or unknown action: nullopt and
    // an error naming the line.
    static std::optional<Script> Parse(const std::string& text, std::string& error);
    // Reads and parses a file; an unreadable file is an error like a bad line.
    static std::optional<Script> Load(const std::string& path, std::string& error);

    // Applies the actions due at `frame`; call before that frame runs.
    // Returns false (with an error naming the line) when an action fails hard.
    bool Apply(long frame, const ScriptHooks& hooks, std::string& error);
    // The last frame any action needs.
    long lastFrame() const;
    // The time step of the frame Apply last prepared: the latest `dt` line's,
    // else a headless frame's 1/60 s.
    float step() const { return step_; }
    // The `session` line a recording starts with (an empty object when none).
    const nlohmann::json& session() const { return session_; }
    // Applies the `screen` lines of frame 0 now, before the first scene is
    // built, so the scene is laid out for the recorded screen.
    void ApplyStartScreen();

    // Reference-screen point (top-left origin) to engine screen pixels (bottom-left origin).
    static glm::vec2 ToScreen(glm::vec2 reference);
    static glm::vec2 ToScreen(double x, double y);
    // Engine screen pixels to reference-screen coordinates, exact enough that
    // ToScreen gives the same pixels back.
    static glm::dvec2 FromScreen(glm::vec2 screen);

  private:
    struct Action {
        long frame;
        int line;
        std::string kind;
        nlohmann::json body;
    };
    struct Drag {
        glm::vec2 from, to;
        long start;
        long frames;
    };
    std::vector<Action> actions_;  // sorted by frame, then line
    std::size_t next_ = 0;
    std::vector<Drag> drags_;
    float step_ = engine::kHeadlessStep;
    nlohmann::json session_ = nlohmann::json::object();
    bool focused_ = true, minimised_ = false;
};

}  // namespace app
