#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/PointerHandlers.h"
#include "game/ui/TapGuard.h"

namespace game {

// The in-play replay button: restarts the level; the first replay asks for
// an interstitial, then none for ten seconds of game time.
class ReplayButton : public eng::Component, public eng::ui::IPointerDownHandler {
  ENG_COMPONENT(ReplayButton)
 public:
  bool _isShow = true;  // the next replay may show an interstitial

  void OnPointerDown(eng::ui::PointerEventData& eventData) override;
  void ClickReplay();
  eng::Routine SetTurnOnInter();

 private:
  screens::TapGuard tap_;
};

}  // namespace game
