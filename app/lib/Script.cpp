/*
 * Turns text holding one JSON object per line into a list of actions ordered by frame, then plays
 * them into the input queues, engine switches and caller's hooks. Load reads the text and hands it
 * to Parse, which checks each line in full, so Apply reads members without checking their types
 * again. Apply is meant to be called with rising frame numbers: next_ marks the first action not
 * yet played, and drags_ holds drags still moving between calls. lastFrame tells how far the
 * frames must run for the last action or drag to finish.
 */
#include "app/lib/Script.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Gamepads.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "sdk/ad/AdTypes.h"
#include "sdk/consent/SimulatedConsentService.h"

namespace app {
namespace {

// Script coordinates are written for a 1080 by 1920 screen with y growing downwards; ToScreen maps
// them to the real one.
constexpr float kReferenceWidth = 1080.0f;
constexpr float kReferenceHeight = 1920.0f;
// Parse refuses a member name missing from this list. A new kind also needs a branch in Validate,
// which otherwise answers "unknown action", and one in Apply, which would otherwise skip it
// silently.
const char* const kKinds[] = {"click", "pointer", "drag",  "ads",     "online", "focus",
                              "key",   "pad",     "stick", "consent", "push",   "reduced_motion"};
// A script's gamepad: one more pad beside any plugged in, as a player would hold it.
constexpr int kScriptPad = -1;
// Names match exactly, including case. Validate calls this first, which is why Apply can
// dereference the result without a test.
std::optional<engine::PadControl> PadControlFromName(const std::string& name) {
    using engine::PadControl;
    if (name == "A") return PadControl::A;
    if (name == "B") return PadControl::B;
    if (name == "Start") return PadControl::Start;
    if (name == "DpadLeft") return PadControl::DpadLeft;
    if (name == "DpadRight") return PadControl::DpadRight;
    return std::nullopt;
}
// No action nests deeper than a drag's points; deeper values are refused before
// they are built, since copying a very deep value would exhaust the stack.
constexpr int kMaxDepth = 4;
// Frames beyond this are no real run (and keep frame sums in range).
constexpr long kMaxFrame = 1000000000;

// A missing member reaches this as a JSON null, which fails the array test. The size test comes
// before the indexing so that a short array is not read past its end.
bool IsPoint(const nlohmann::json& j) {
    return j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number();
}

// Checks one action's shape; returns an empty string when it is well formed.
std::string Validate(const std::string& kind, const nlohmann::json& line) {
    // The line is const, so indexing cannot add a missing member: the kind must be one that Parse
    // found in this line. The same reason puts contains() before each index below.
    const nlohmann::json& v = line[kind];
    if (kind == "click")
        return v.is_string() && !v.get<std::string>().empty() ? ""
                                                              : "\"click\" needs an object name";
    if (kind == "pointer") {
        if (!v.is_string() || (v != "down" && v != "move" && v != "up"))
            return "\"pointer\" must be \"down\", \"move\" or \"up\"";
        if (!line.contains("x") || !line.contains("y") || !line["x"].is_number() ||
            !line["y"].is_number())
            return "\"pointer\" needs numbers \"x\" and \"y\"";
        return "";
    }
    if (kind == "drag") {
        // value() throws on anything but an object, so the type is tested first. An absent point
        // falls back to null and is refused by IsPoint.
        if (!v.is_object() || !IsPoint(v.value("from", nlohmann::json())) ||
            !IsPoint(v.value("to", nlohmann::json())))
            return "\"drag\" needs \"from\" and \"to\" as [x, y]";
        // A misspelled member is refused, as otherwise a wrong "frames" would quietly fall back to
        // the default length.
        for (const auto& [key, _] : v.items())
            if (key != "from" && key != "to" && key != "frames")
                return "\"drag\" has an unknown member \"" + key + "\"";
        // Optional: lastFrame and Apply both take 10 when it is absent. The minimum of 1 matters
        // because Apply divides by this number.
        if (v.contains("frames") &&
            (!v["frames"].is_number_integer() || v["frames"].get<long>() < 1 ||
             v["frames"].get<long>() > kMaxFrame))
            return "\"drag\" \"frames\" must be a whole number from 1 to " +
                   std::to_string(kMaxFrame);
        return "";
    }
    if (kind == "ads") {
        if (!v.is_object() || v.empty())
            return "\"ads\" needs an object like {\"rewarded\": \"no-fill\"}";
        // Checked now, not when the frame comes: a bad mode must stop the run before it starts.
        for (const auto& [format, mode] : v.items()) {
            if (format != "all" && !sdk::ParseAdFormat(format))
                return "unknown ad format \"" + format +
                       "\" (banner, interstitial, rewarded, rewarded-interstitial, app-open or "
                       "all)";
            if (!mode.is_string() || !sdk::ParseAdMode(mode.get<std::string>()))
                return "\"ads\" mode for \"" + format +
                       "\" must be \"fill\", \"no-fill\", \"error\", \"fail-open\" or "
                       "\"close-early\"";
        }
        return "";
    }
    if (kind == "consent") {
        // Checked now, like the ad modes, so a bad mode stops the run before it starts.
        if (!v.is_string() || !sdk::ConsentModeFromName(v.get<std::string>()))
            return "unknown consent mode (not-required, required, update-error or form-error)";
        return "";
    }
    if (kind == "push") {
        if (!v.is_object()) return "\"push\" needs an object like {\"from\": \"news\"}";
        // The three members are optional, so an empty object passes; Apply fills in what is
        // absent.
        for (const auto& [key, field] : v.items()) {
            if (key != "from" && key != "title" && key != "body")
                return "\"push\" takes only \"from\", \"title\" and \"body\"";
            if (!field.is_string()) return "\"push\" \"" + key + "\" must be a string";
        }
        return "";
    }
    if (kind == "online" || kind == "focus" || kind == "reduced_motion")
        return v.is_boolean() ? "" : "\"" + kind + "\" needs true or false";
    if (kind == "key") {
        if (!v.is_string() || !engine::KeyFromName(v.get<std::string>()))
            return "\"key\" must be one of Left, Right, A, D, Space, Enter, Escape, P";
        if (!line.contains("down") || !line["down"].is_boolean())
            return "\"key\" needs \"down\": true or false";
        return "";
    }
    if (kind == "pad") {
        if (!v.is_string() || !PadControlFromName(v.get<std::string>()))
            return "\"pad\" must be one of A, B, Start, DpadLeft, DpadRight";
        if (!line.contains("down") || !line["down"].is_boolean())
            return "\"pad\" needs \"down\": true or false";
        return "";
    }
    if (kind == "stick")
        return v.is_number() && v.get<double>() >= -1.0 && v.get<double>() <= 1.0
                   ? ""
                   : "\"stick\" needs a number from -1 (left) to 1 (right)";
    return "unknown action";
}

}  // namespace

// Scales each axis on its own and flips y, as the engine counts it upwards. On a 540 by 960
// screen, (540, 480) becomes (270, 720): 540 * 0.5 and (1920 - 480) * 0.5. The screen size is read
// on each call, so a resize during the run is followed.
glm::vec2 Script::ToScreen(glm::vec2 reference) {
    const float sx = float(engine::Screen::width()) / kReferenceWidth;
    const float sy = float(engine::Screen::height()) / kReferenceHeight;
    return {reference.x * sx, (kReferenceHeight - reference.y) * sy};
}

// Stops at the first bad line, with its number in the error, and returns no partial script. Text
// with no actions gives a valid, empty script.
std::optional<Script> Script::Parse(const std::string& text, std::string& error) {
    Script script;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        // Counted before blank lines are skipped, so the number matches what an editor shows.
        ++lineNo;
        if (raw.find_first_not_of(" \t\r") == std::string::npos) continue;
        const std::string where = "script line " + std::to_string(lineNo) + ": ";
        bool tooDeep = false;
        // The callback drops values that are too deep while parsing, and the flag remembers that
        // it happened. The last argument turns exceptions off, so malformed text comes back as a
        // discarded value.
        nlohmann::json j = nlohmann::json::parse(
            raw,
            [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
                tooDeep = tooDeep || depth > kMaxDepth;
                return depth <= kMaxDepth;
            },
            false);
        // Tested before the shape, since dropped values can leave a result that looks like some
        // other mistake, or like a valid line.
        if (tooDeep) {
            error = where + "nested too deeply";
            return std::nullopt;
        }
        if (j.is_discarded() || !j.is_object()) {
            error = where + "not a JSON object";
            return std::nullopt;
        }
        if (!j.contains("frame") || !j["frame"].is_number_integer() || j["frame"].get<long>() < 0 ||
            j["frame"].get<long>() > kMaxFrame) {
            error =
                where + "needs \"frame\" as a whole number from 0 to " + std::to_string(kMaxFrame);
            return std::nullopt;
        }
        std::vector<std::string> found;
        // Sorts members into the frame, companions of an action, and actions. For {"frame": 5,
        // "pad": "A", "down": true} only "pad" is collected; a "down" without "key" or "pad" falls
        // through and is reported as an unknown action.
        for (const auto& [key, _] : j.items()) {
            if (key == "frame") continue;
            if (key == "down" && (j.contains("key") || j.contains("pad"))) continue;
            if (key == "x" || key == "y") {
                if (!j.contains("pointer")) {
                    error = where + "\"" + key + "\" belongs only with \"pointer\"";
                    return std::nullopt;
                }
                continue;
            }
            if (std::find(std::begin(kKinds), std::end(kKinds), key) == std::end(kKinds)) {
                error = where + "unknown action \"" + key + "\"";
                return std::nullopt;
            }
            found.push_back(key);
        }
        // Things that happen together go on separate lines with the same frame number.
        if (found.size() != 1) {
            error = where +
                    "needs exactly one action (click, pointer, drag, ads, online, focus, key, "
                    "pad, stick, reduced_motion, consent or push)";
            return std::nullopt;
        }
        if (std::string problem = Validate(found[0], j); !problem.empty()) {
            error = where + problem;
            return std::nullopt;
        }
        // The whole line is kept, not just the action's value, because "x", "y" and "down" sit
        // beside the action.
        script.actions_.push_back({j["frame"].get<long>(), lineNo, found[0], j});
    }
    // Apply walks the list with a single cursor, so frames must ascend. The sort is stable to keep
    // file order within a frame: a pointer "down" written before an "up" must still come first.
    std::stable_sort(script.actions_.begin(), script.actions_.end(),
                     [](const Action& a, const Action& b) { return a.frame < b.frame; });
    return script;
}

std::optional<Script> Script::Load(const std::string& path, std::string& error) {
    // A folder opens as an empty stream here; refuse it rather than run no script.
    std::error_code ec;
    // Binary mode leaves line endings as they are; Parse counts a carriage return as blank, and
    // JSON treats it as white space.
    std::ifstream in(path, std::ios::binary);
    if (!in || std::filesystem::is_directory(path, ec)) {
        error = "cannot read the script file " + path;
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), error);
}

long Script::lastFrame() const {
    long last = actions_.empty() ? 0 : actions_.back().frame;
    // The list is sorted by start, but a drag can outlast later actions: one starting at 100 with
    // the default length ends at 110, after a click at 105. With both numbers capped at kMaxFrame
    // the sum is at most 2000000000, which fits even a 32-bit long.
    for (const Action& a : actions_)
        if (a.kind == "drag") last = std::max(last, a.frame + a.body["drag"].value("frames", 10L));
    return last;
}

// Plays what is due at this frame. On failure it returns false with the line's error and leaves
// next_ on the failing action, so the actions after it are not played.
bool Script::Apply(long frame, const ScriptHooks& hooks, std::string& error) {
    using engine::Input;
    // Drags under way: one move per frame, release on the last.
    for (auto it = drags_.begin(); it != drags_.end();) {
        const long step = frame - it->start;
        // Capped so that a skipped frame cannot carry the pointer past the end point.
        const float t = std::min(1.0f, float(step) / float(it->frames));
        const glm::vec2 p = ToScreen(it->from + (it->to - it->from) * t);
        Input::QueueMouseMove(p);
        // The move to the end point is already queued, so the button is released there.
        if (step >= it->frames) {
            Input::QueueMouseButton(0, false, p);
            it = drags_.erase(it);
        } else {
            ++it;
        }
    }
    // Taking earlier frames too means that actions on skipped frames are played late rather than
    // lost.
    for (; next_ < actions_.size() && actions_[next_].frame <= frame; ++next_) {
        const Action& a = actions_[next_];
        const std::string where = "script line " + std::to_string(a.line) + ": ";
        const nlohmann::json& v = a.body[a.kind];
        if (a.kind == "pointer") {
            const glm::vec2 p = ToScreen({a.body["x"].get<float>(), a.body["y"].get<float>()});
            if (v == "down") Input::QueueMouseButton(0, true, p);
            if (v == "move") Input::QueueMouseMove(p);
            if (v == "up") Input::QueueMouseButton(0, false, p);
        } else if (a.kind == "drag") {
            const glm::vec2 from(v["from"][0].get<float>(), v["from"][1].get<float>());
            const glm::vec2 to(v["to"][0].get<float>(), v["to"][1].get<float>());
            Input::QueueMouseButton(0, true, ToScreen(from));
            // The points stay in script coordinates and are converted at each step. Progress
            // counts from the frame passed in, not the one written in the script, so a drag
            // started late still takes its full length.
            drags_.push_back({from, to, frame, v.value("frames", 10L)});
        } else if (a.kind == "click") {
            if (!hooks.click) {
                error = where + "this build cannot click interface objects";
                return false;
            }
            // A click that finds no target is only logged and the run goes on, whereas a missing
            // hook above ends it.
            if (!hooks.click(v.get<std::string>()))
                engine::Log::Warning(where + "could not click \"" + v.get<std::string>() + "\"");
        } else if (a.kind == "ads") {
            // The JSON object yields its members in alphabetical order, not as written. "all"
            // therefore reaches the hook before any named format, so {"rewarded": "fill", "all":
            // "no-fill"} sends "all" first and "rewarded" second.
            for (const auto& [format, mode] : v.items()) {
                std::string problem;
                // The text stays empty when there is no hook, which selects the general message; a
                // hook that refuses can give its own reason.
                if (!hooks.ads || !hooks.ads(format, mode.get<std::string>(), problem)) {
                    error = where + (problem.empty() ? "ads cannot be controlled here" : problem);
                    return false;
                }
            }
        } else if (a.kind == "consent") {
            std::string problem;
            if (!hooks.consent || !hooks.consent(v.get<std::string>(), problem)) {
                error = where + (problem.empty() ? "consent cannot be controlled here" : problem);
                return false;
            }
        } else if (a.kind == "push") {
            if (!hooks.push) {
                error = where + "push messages cannot be sent here";
                return false;
            }
            auto field = [&v](const char* key) -> std::optional<std::string> {
                if (!v.contains(key)) return std::nullopt;
                return v[key].get<std::string>();
            };
            // An absent "from" becomes an empty string, while an absent title or body stays
            // nullopt, so the hook can tell it from one given as "".
            hooks.push(field("from").value_or(""), field("title"), field("body"));
        } else if (a.kind == "online") {
            engine::Application::SetReachabilityOverride(v.get<bool>());
        } else if (a.kind == "key") {
            Input::QueueKey(*engine::KeyFromName(v.get<std::string>()), a.body["down"].get<bool>());
        } else if (a.kind == "pad" || a.kind == "stick") {
            // Announced before each pad or stick action, so a script needs no separate step to
            // plug its pad in.
            engine::Gamepads::Connected(kScriptPad, "script");
            if (a.kind == "pad")
                engine::Gamepads::Control(kScriptPad, *PadControlFromName(v.get<std::string>()),
                                          a.body["down"].get<bool>());
            else
                engine::Gamepads::StickX(kScriptPad, v.get<float>());
        } else if (a.kind == "focus") {
            engine::Application::SetFocused(v.get<bool>());
            // Focus and pause move together: false takes the focus away and pauses the world, true
            // gives it back and resumes.
            engine::World::Get().SetPaused(!v.get<bool>());
        } else if (a.kind == "reduced_motion") {
            if (!hooks.reducedMotion) {
                error = where + "this build has no motion setting";
                return false;
            }
            hooks.reducedMotion(v.get<bool>());
        }
    }
    return true;
}

}  // namespace app
