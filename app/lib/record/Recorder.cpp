/*
 * Turns live input into JSON lines, one per event, each stamped with the frame about to run.
 * Window events, pad subscriptions and applied script lines all end in Write, which sends each
 * line straight to the descriptor. BeforeTick closes a frame's group with its time step, so input
 * for a frame has to arrive before it. The first failed write is kept in failure_ and stops
 * further output until Close reports it.
 */
#include "app/lib/record/Recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/platform/Screen.h"
#include "engine/time/Time.h"

namespace app {

namespace {
// A script's pad has a negative id; plugged-in pads are the platform's own.
constexpr bool RealPad(int id) {
    return id >= 0;
}

const char* PadControlName(engine::PadControl control) {
    switch (control) {
        case engine::PadControl::A:
            return "A";
        case engine::PadControl::B:
            return "B";
        case engine::PadControl::Start:
            return "Start";
        case engine::PadControl::DpadLeft:
            return "DpadLeft";
        case engine::PadControl::DpadRight:
            return "DpadRight";
    }
    return "A";
}
}  // namespace

bool Recorder::Open(const std::string& path, const nlohmann::json& session, std::string& error) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error = "cannot write the recording " + path + ": " + std::strerror(errno);
        return false;
    }
    // Set only once the file is open, so after a failed open Discard has no path and removes
    // nothing.
    path_ = path;
    nlohmann::ordered_json line{{"frame", 0}, {"session", session}};
    Write(line);
    if (failed()) {
        error = failure_;
        return false;
    }
    // Subscribing comes last, so an Open that failed leaves both tokens at 0 and the destructor
    // has nothing to unsubscribe. The callbacks capture this, which is why the destructor must
    // unsubscribe and the class can't be copied.
    padToken_ =
        engine::Gamepads::onControl().Subscribe([this](int id, engine::PadControl c, bool down) {
            if (RealPad(id)) Pad(c, down);
        });
    stickToken_ = engine::Gamepads::onStick().Subscribe([this](int id, float lean) {
        if (RealPad(id)) Stick(lean);
    });
    return true;
}

Recorder::~Recorder() {
    if (padToken_) engine::Gamepads::onControl().Unsubscribe(padToken_);
    if (stickToken_) engine::Gamepads::onStick().Unsubscribe(stickToken_);
    if (fd_ >= 0) ::close(fd_);
}

// frameCount is the last frame counted, so with a count of 41, input arriving now is stamped 42.
long Recorder::NextFrame() {
    return long(engine::Time::frameCount()) + 1;
}

void Recorder::Write(const nlohmann::ordered_json& line) {
    if (fd_ < 0 || failed()) return;
    // The replace handler swaps invalid UTF-8 for a replacement character, where the default would
    // throw in the middle of a session.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
    const char* p = text.data();
    std::size_t left = text.size();
    // A write may take only part of the text: if 30 of 100 bytes go out, the loop goes on with the
    // remaining 70. An interrupted call is simply retried.
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure_ = "cannot write the recording " + path_ + ": " + std::strerror(errno);
            return;
        }
        p += n;
        left -= std::size_t(n);
    }
}

void Recorder::CheckScreen(long frame) {
    const int w = engine::Screen::width(), h = engine::Screen::height();
    const float dpi = engine::Screen::dpi();
    // The stored size starts at zero, so the first check with a real screen writes a line; after
    // that only a change does.
    if (w == screenW_ && h == screenH_ && dpi == screenDpi_) return;
    screenW_ = w;
    screenH_ = h;
    screenDpi_ = dpi;
    // The screen before the first frame is the one the first scene is built for.
    nlohmann::ordered_json line{{"frame", started_ ? frame : 0}, {"screen", {w, h}}};
    if (dpi != 160.0f) line["dpi"] = dpi;
    Write(line);
}

void Recorder::Pointer(PointerAction action, bool touch, int id, glm::vec2 screen) {
    const long frame = NextFrame();
    CheckScreen(frame);
    const glm::dvec2 ref = Script::FromScreen(screen);
    const char* what = action == PointerAction::Down ? "down"
                       : action == PointerAction::Up ? "up"
                                                     : "move";
    nlohmann::ordered_json line{{"frame", frame}, {touch ? "touch" : "pointer", what}};
    line["x"] = ref.x;
    line["y"] = ref.y;
    if (touch)
        line["id"] = id;
    else if (id != 0)
        line["button"] = id;
    Write(line);
}

void Recorder::Key(engine::Key key, bool down) {
    Write({{"frame", NextFrame()}, {"key", std::string(engine::KeyName(key))}, {"down", down}});
}

void Recorder::Pad(engine::PadControl control, bool down) {
    Write({{"frame", NextFrame()}, {"pad", PadControlName(control)}, {"down", down}});
}

void Recorder::Stick(float lean) {
    Write({{"frame", NextFrame()}, {"stick", double(lean)}});
}

void Recorder::Focus(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    Write({{"frame", NextFrame()}, {"focus", focused}});
}

void Recorder::Minimised(bool minimised) {
    if (minimised == minimised_) return;
    minimised_ = minimised;
    Write({{"frame", NextFrame()}, {"minimised", minimised}});
}

void Recorder::CloseAd() {
    Write({{"frame", NextFrame()}, {"close_ad", true}});
}

// Takes script lines that don't come back as window events. Session, step and screen lines are
// dropped because this recorder writes its own.
void Recorder::Applied(const std::string& kind, const nlohmann::json& line, bool fromWindow) {
    // The screen and the step are written from what the frame really gets.
    if (kind == "session" || kind == "dt" || kind == "screen" || kind == "window") return;
    if (fromWindow && (kind == "pointer" || kind == "touch" || kind == "drag" || kind == "key" ||
                       kind == "focus"))
        return;
    // Keeps the remembered state in step with the script, so a later window event reporting the
    // same state is not written again.
    if (kind == "focus") focused_ = line["focus"].get<bool>();
    if (kind == "minimised") minimised_ = line["minimised"].get<bool>();
    // The line's own frame is replaced by the one it really applies to: a line marked 10 but
    // applied before frame 12 is recorded at 12.
    nlohmann::ordered_json copy{{"frame", NextFrame()}};
    for (const auto& [key, value] : line.items())
        if (key != "frame") copy[key] = value;
    Write(copy);
}

void Recorder::BeforeTick(float dt) {
    const long frame = NextFrame();
    CheckScreen(frame);
    started_ = true;
    // Every frame gets its line, so the file shows how far the session got.
    // A float's value exactly, so the replay steps by the very same time.
    Write({{"frame", frame}, {"dt", double(dt)}});
}

bool Recorder::Close(std::string& error) {
    // The descriptor is closed even when a write failed earlier, but that first failure is the one
    // reported. Setting fd_ to -1 then turns later writes into no-ops and keeps the destructor
    // from closing it twice.
    if (fd_ >= 0 && ::close(fd_) != 0 && failure_.empty())
        failure_ = "cannot write the recording " + path_ + ": " + std::strerror(errno);
    fd_ = -1;
    if (failure_.empty()) return true;
    error = failure_;
    return false;
}

void Recorder::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!path_.empty()) std::remove(path_.c_str());
}

}  // namespace app
