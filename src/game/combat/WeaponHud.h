#pragma once
// What the player controller shows on the top bar: the special-weapon row
// and the in-level counters. The top bar (ui/UiTop) implements it.
#include "game/core/Enums.h"

namespace game {

class WeaponHud {
 public:
  virtual ~WeaponHud() = default;
  virtual void ShowDestroyButton(bool isShow) = 0;
  virtual void ShowInfoUI(bool isShow) = 0;
  virtual void ShowTimeUI(bool isShow) = 0;
  virtual void ShowTutUI(bool isShow) = 0;  // the first level's hint
  // The coin panel and the replay button.
  virtual void HideUI(bool isShow) = 0;
  // Every special-weapon button back to its idle look, then its idle loop.
  virtual void ResetAllDestroyButton() = 0;
  virtual void PlayAnimAllDestroyButton() = 0;
  // Keeps only the button of `gun` shown.
  virtual void ShowSelectedCartridge(GunTypeName gun) = 0;
};

}  // namespace game
