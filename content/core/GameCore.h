#pragma once
// The game scene's core managers: the progress store, the flow controller and
// the run stack counter, with their scene-set values.
namespace content {

// Player model images by run level: the look index shown from each level on.
struct PlayerLookBand {
    int minLevel;
    int look;
};
inline constexpr PlayerLookBand kPlayerLookBands[] = {
    {0, 0}, {5, 1}, {10, 2}, {20, 3}, {35, 4},
};

// Creates "DataManager" (unless a live store survived an earlier load),
// "GameManager" and "StackManager" in the active scene. The stack holder and
// the figure templates of the StackManager are set by the player and roster
// builders, which run after this.
void BuildGameCore();

}  // namespace content
