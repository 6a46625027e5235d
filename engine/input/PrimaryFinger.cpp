/*
 * Follows one finger from its Down to its Up and turns its events into mouse actions, answering
 * Ignore to all others.
 */
#include "engine/input/PrimaryFinger.h"

namespace engine {

PrimaryFinger::Act PrimaryFinger::Feed(std::int64_t finger, Phase phase) {
    switch (phase) {
        case Phase::Down:
            // Also ignores a repeated Down of the tracked finger.
            if (finger_) return Act::Ignore;
            finger_ = finger;
            return Act::Press;
        case Phase::Move:
            return finger_ == finger ? Act::Move : Act::Ignore;
        case Phase::Up:
            if (finger_ != finger) return Act::Ignore;
            finger_.reset();
            return Act::Release;
    }
    return Act::Ignore;
}

}  // namespace engine
