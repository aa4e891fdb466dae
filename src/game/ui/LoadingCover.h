#pragma once
// The start-up loading cover: the game's title over a dark city skyline and
// a bar that fills while the game starts, on a canvas of its own above every
// screen and below the ad overlay (an app-open ad that loads early shows
// over it). LoadingStartManager drives it.
namespace game {

class LoadingStartManager;

// Draw order of the cover's canvas.
inline constexpr int kLoadingCoverSortOrder = 29000;

// Builds the manager's object and the cover, wires them and returns the
// manager. With showCover false the cover is built hidden and stays so.
LoadingStartManager* BuildLoadingCover(bool showCover);

}  // namespace game
