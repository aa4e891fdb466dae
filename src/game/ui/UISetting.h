#pragma once
// The settings panel: music, sound effects and vibration toggles (stored,
// applied at once) and the store page. Opening it pauses the game clock;
// closing it resumes it.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/ui/UICanvas.h"

namespace game {

class UISetting : public UICanvas {
  ENG_COMPONENT(UISetting)
 public:
  eng::Ref<eng::ui::Button> btnMusic, btnSound, vibrateBtn, btnRateUs, backBtn;
  eng::Ref<eng::GameObject> btnMusicOn, btnMusicOff, btnSoundOn, btnSoundOff, vibrateOnBtn, vibrateOffBtn;
  std::string applicationId;  // the store id (a build setting); empty: the platform settings'

  void Open();
  void Close();
  void RestoreSettings();
  void ToggleMusic();
  void ToggleSound();
  void ToggleVibration();
  void Rate();

  static UISetting* Build(eng::ui::RectTransform* parent);

  void Awake() override;
  void Fields(eng::FieldVisitor& v) override;
};

}  // namespace game
