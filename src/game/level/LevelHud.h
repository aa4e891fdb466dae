#pragma once
// What the level controller shows on the top bar: the kill and casualty
// counters and the new-monster warning. The top bar (ui/UiTop) implements it.
#include <string>

namespace eng {
class GameObject;
}

namespace game {

class LevelHud {
 public:
  virtual ~LevelHud() = default;
  // Counter `index`: 1 monsters left, 2 hostages left.
  virtual void SetInfoText(int index, const std::string& text) = 0;
  virtual void ShowInfoUI(bool isShow) = 0;
  virtual void HideUI(bool isShow) = 0;
  // The warning popup (its first child is the monster icon); null when absent.
  virtual eng::GameObject* WarningPopupObject() const = 0;
  // The icon of monster kind `iconType` (TypeEnemyIcon).
  virtual void SetWarningIcon(int iconType) = 0;
  virtual void SetWarningAlpha(float a) = 0;
  virtual void PlayWarningAnimation(bool play) = 0;
};

}  // namespace game
