#pragma once
// One call that puts the engine's process-wide state back as a new process
// has it: tests start from it, so no test sees what the one before it left.
namespace engine {

// Resets the world (objects, routines, clocks, input, scenes' state, and what
// hangs on World::onReset), then every piece of state that added a reset
// below: the log's echo, the screen, the application flags, haptics, pads,
// the assets root, templates and scenes, the random sequence, the queued
// actions, the save store. What the engine hooks in once stays (the world's
// systems), and so do audio clips: the same sound every time, and costly to
// make. Event handlers stay with whoever subscribed them. Call it outside a
// frame, on the main thread; the game itself never needs it.
void ResetEngine();

// Adds `reset` to what ResetEngine runs after the world's reset. Each piece
// adds its own the first time its state is made, so a piece never used has
// nothing to put back, and no static initialiser is needed (a static link
// drops those from objects nothing else references). Safe from any thread.
void AddEngineReset(void (*reset)());

}  // namespace engine
