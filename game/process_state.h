#pragma once
// What the game keeps for the whole process, outside any world: the play counters of --stats
// (RunStats), every manager's static Instance, the listeners of the static events, --no-ads
// and the advert network. A process that plays one world never needs this; one that makes
// world after world (the tests' TestWorld) calls it between them, so that nothing of one
// world reaches the next.

namespace game {

// Puts all of it back as a fresh process has it. Not while a world is alive: its managers would
// lose their Instance and its listeners their events.
void resetProcessState();

}  // namespace game
