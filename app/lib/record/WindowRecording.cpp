/*
 * Adapts window input to the recorder: the returned observer sorts each event by kind and passes
 * it to the matching Recorder method, which stamps the frame and writes the line.
 */
#include "app/lib/record/WindowRecording.h"

#include "app/lib/record/Recorder.h"

namespace app {

std::function<void(const engine::gl::WindowInput&)> RecordInput(Recorder& recorder) {
    // The recorder is captured by reference, so it must outlive the observer.
    return [&recorder](const engine::gl::WindowInput& in) {
        using K = engine::gl::WindowInput::Kind;
        switch (in.kind) {
            case K::Pointer: {
                using P = engine::gl::PointerEvent::Kind;
                const PointerAction action = in.pointer.kind == P::Down ? PointerAction::Down
                                             : in.pointer.kind == P::Up ? PointerAction::Up
                                                                        : PointerAction::Move;
                recorder.Pointer(action, in.pointer.touch, in.pointer.id, in.pointer.position);
                break;
            }
            case K::Key:
                recorder.Key(in.key, in.down);
                break;
            // One event carries both states; the recorder skips whichever did not change, so
            // losing focus without being minimised writes one line.
            case K::Away:
                recorder.Focus(in.focused);
                recorder.Minimised(in.minimised);
                break;
        }
    };
}

}  // namespace app
