#pragma once
// Hooks the advertising network's on-screen adverts (AdOverlay) into the engine's frame loop.
//
// Once installed, every frame, on the main thread:
//   - first thing: a network that delivers its events on the main loop runs the due ones
//     (AdNetwork::deliverDue), so the game's advert flags are set before its scripts run;
//   - input: while a full-screen card shows, every touch and key press goes to the card and
//     never to the game or its UI (a button under the card is not pressed); a touch press on
//     a banner goes to the banner. The moves and release of a swallowed touch, and the release
//     of a swallowed key, are swallowed with it. Touches held when a card appears are
//     cancelled for the game, so nothing under the card stays "held".
//   - after the input (AfterInput): the overlay advances on REAL time, so a paused game (time scale 0)
//     still counts a rewarded card down;
//   - drawing: the overlay is drawn after the world and the UI, on top of everything.
//
// The overlay is looked up through adnet::network() every frame, so a network set (or
// replaced, or removed) after installation is followed; with no network, or one without an
// overlay (ScriptedNetwork), the hooks do nothing.

namespace engine {
class Engine;
}

namespace adnet {

void installOverlay(engine::Engine& engine);

}  // namespace adnet
