/*
 * Restarts the level through the play state on a press, with _isShow passed between ClickReplay
 * and SetTurnOnInter to space out the ad requests.
 */
#include "game/ui/ReplayButton.h"

#include "game/core/PlayState.h"
#include "game/ui/ScreenServices.h"

namespace game {

void ReplayButton::OnPointerDown(eng::ui::PointerEventData&) { ClickReplay(); }

void ReplayButton::ClickReplay() {
  // A double tap restarts once.
  if (!tap_.Allow()) return;
  if (_isShow) {
    _isShow = false;
    screens::ShowInterEndGame("replay");
    StartCoroutine(SetTurnOnInter());
  }
  screens::ButtonSound();
  if (PlayState* gm = screens::Game()) {
    // Both flags are set before LoadLevel, so the load runs with them in place.
    gm->SetInPlay(false);
    gm->SetReplay(true);
    gm->LoadLevel();
  }
}

eng::Routine ReplayButton::SetTurnOnInter() {
  co_await eng::WaitForSeconds(10.f);
  _isShow = true;
}

}  // namespace game
