#pragma once
// The main scene's comfort and accessibility pieces: the stored settings
// read, the settings panel's second page, the layout that applies the
// settings to the screens, the first play's swipe hint and the right mouse
// button's aiming.
namespace game {
class UiController;
class PlayerController;
}  // namespace game

namespace game::content {

void BuildComfort(UiController& ui, PlayerController& player);

}  // namespace game::content
