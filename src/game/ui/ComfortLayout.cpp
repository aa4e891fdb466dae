/*
 * Keeps the text scale, the side controls and the held weapon in step with the comfort settings.
 * Build collects the controls and applies the current settings, and the listener added in Awake
 * sends later changes through the same Apply. The mirrored_ flag records which side the controls
 * are on now, so they are flipped only when the hand changes.
 */
#include "game/ui/ComfortLayout.h"

#include "engine/ui/Text.h"
#include "game/combat/Handedness.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerRig.h"
#include "game/core/PlayState.h"
#include "game/ui/UiController.h"

namespace game {

// The anchors swap as they flip, which keeps the minimum below the maximum: 0.8 to 1 becomes 0 to
// 0.2, pivot 1 becomes 0 and x -20 becomes 20. A second call restores the rect.
void ComfortLayout::MirrorX(eng::ui::RectTransform& rt) {
  const float minX = rt.anchorMin.x, maxX = rt.anchorMax.x;
  rt.anchorMin.x = 1.f - maxX;
  rt.anchorMax.x = 1.f - minX;
  rt.pivot.x = 1.f - rt.pivot.x;
  rt.anchoredPosition.x = -rt.anchoredPosition.x;
}

void ComfortLayout::Awake() {
  eng::Ref<ComfortLayout> self(this);
  listener_ = ComfortSettings::Changed().Add([self](const ComfortSettings& s) {
    if (self) self->Apply(s);
  });
}

void ComfortLayout::OnDestroy() {
  ComfortSettings::Changed().Remove(listener_);
  listener_ = 0;
}

void ComfortLayout::Apply(const ComfortSettings& s) {
  eng::ui::Text::SetSizeScale(s.TextScale());
  // Mirroring is a toggle, so applying unchanged settings again without this test would undo it.
  if (s.leftHanded != mirrored_) {
    for (auto& r : mirrored)
      if (r) MirrorX(*r);
    mirrored_ = s.leftHanded;
  }
  // A weapon at rest goes to the new side at once (a weapon that is moving
  // ends its move on the new side by itself).
  PlayerRig* rig = PlayState::Instance() ? PlayerRig::Get() : nullptr;
  PlayerController* player = rig ? rig->player.get() : nullptr;
  if (BaseGun* gun = player ? player->SniperGun.get() : nullptr) {
    HandWeaponModel(*gun->transform());
    const glm::vec3 p = gun->transform()->localPosition();
    const glm::vec3 rest = PlayerController::kGunRestPosition;
    // Comparing the size of x lets a weapon resting on either side match. One in mid-move fails
    // the test and is left alone.
    if (glm::abs(p.y - rest.y) < 1e-4f && glm::abs(p.z - rest.z) < 1e-4f && glm::abs(glm::abs(p.x) - rest.x) < 1e-4f)
      gun->transform()->SetLocalPosition(Handed(rest));
  }
}

ComfortLayout* ComfortLayout::Build(UiController& ui) {
  auto* layout = ui.gameObject()->AddComponent<ComfortLayout>();
  auto add = [layout](eng::GameObject* go) {
    if (!go) return;
    if (auto* rt = go->GetComponent<eng::ui::RectTransform>()) layout->mirrored.emplace_back(rt);
  };
  if (UiTop* top = ui.UiTop.get()) {
    add(top->btnSetting.get());
    add(top->ReplayBtn.get());
    add(top->destroyButtons.get());
    add(top->timeUI.get());  // keeps its gap to the coin panel
    // Without a coin panel, the parent of the gold label is mirrored instead.
    add(top->coinPanel ? top->coinPanel.get()
                       : (top->txtGold ? top->txtGold->transform()->parent()->gameObject() : nullptr));
  }
  if (UiMainLobby* lobby = ui.UiMainLobby.get()) {
    eng::Transform& t = lobby->gameObject()->transform();
    for (const char* name : {"BtnOnlineReward", "BtnSkin"})
      if (eng::Transform* c = t.FindDeep(name)) add(c->gameObject());
  }
  // The rects were collected in their right-handed layout, so the flag must say so before Apply
  // compares it.
  layout->mirrored_ = false;
  layout->Apply(ComfortSettings::Current());
  return layout;
}

}  // namespace game
