#pragma once
// Applies the player's comfort settings to what is on screen, at start-up
// and at once on every change: the text scale of every label, and for
// left-handed play the side controls mirrored to the other side (the top
// bar's settings and replay buttons with the coin panel and countdown, the
// special-weapon row, the lobby's side buttons) and the weapon moved across.
// The tap area stays the whole screen.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/RectTransform.h"
#include "game/data/ComfortSettings.h"

namespace game {

class UiController;

class ComfortLayout : public eng::Component {
  ENG_COMPONENT(ComfortLayout)
 public:
  std::vector<eng::Ref<eng::ui::RectTransform>> mirrored;  // side controls, laid out for the right hand

  void Apply(const ComfortSettings& s);
  bool isMirrored() const { return mirrored_; }

  // Mirrors a rect across its parent's vertical centre line.
  static void MirrorX(eng::ui::RectTransform& rt);

  // Adds the layout to the interface's holder with its side controls.
  static ComfortLayout* Build(UiController& ui);

  void Awake() override;
  void OnDestroy() override;
  void Fields(eng::FieldVisitor& v) override { v("mirrored", mirrored); }

 private:
  bool mirrored_ = false;
  eng::ListenerId listener_ = 0;
};

}  // namespace game
