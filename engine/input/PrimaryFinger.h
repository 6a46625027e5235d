#pragma once
// A touch screen steers and presses as the mouse does: the first finger down
// is the left button until it lifts; fingers that join meanwhile are ignored.
#include <cstdint>
#include <optional>

namespace engine {

class PrimaryFinger {
  public:
    enum class Phase { Down, Move, Up };
    enum class Act { Ignore, Press, Move, Release };

    // What the finger's event means for the mouse.
    Act Feed(std::int64_t finger, Phase phase);
    bool active() const { return finger_.has_value(); }
    void Reset() { finger_.reset(); }

  private:
    std::optional<std::int64_t> finger_;
};

}  // namespace engine
