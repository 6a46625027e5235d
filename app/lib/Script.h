#pragma once
// Timed input for headless runs and tests: JSON Lines, one action per line,
// each with the frame it applies to. Coordinates are pixels of the reference
// 1080 x 1920 portrait screen with the origin at the top-left.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

namespace app {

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

    // Reference-screen point (top-left origin) to engine screen pixels (bottom-left origin).
    static glm::vec2 ToScreen(glm::vec2 reference);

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
};

}  // namespace app
