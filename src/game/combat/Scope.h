#pragma once
// The scope overlay: its images fade in when the scope is raised, and the
// end of the fade arms the trigger (the player controller's CanShoot).
// Hiding it clears every image at once and stops the fades, so a fade that
// is cut off never arms the trigger.
//
// The screens draw the overlay; they hand its images to `scopeImgList`.
// Show/Hide are driven by the player controller.
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"

namespace game {

class PlayerController;

class Scope : public eng::Component {
  ENG_COMPONENT(Scope)
 public:
  std::vector<eng::Ref<eng::ui::Image>> scopeImgList;
  float fadeTime = 0.2f;              // seconds of game time for each image's fade-in, >= 0
  eng::Ref<PlayerController> player;  // armed when the fade ends; null: the game controller's

  // Fades every image to alpha 1; the last image's fade completing sets the
  // player's CanShoot. Activates the overlay object.
  void Show();
  // Every image to alpha 0 at once, fades stopped; deactivates the object.
  void Hide();
  // Alpha of the first image (0 when the list is empty).
  float alpha() const;
  bool shown() const { return shown_; }

  void Fields(eng::FieldVisitor& v) override {
    v("scopeImgList", scopeImgList);
    v("fadeTime", fadeTime);
    v("player", player);
  }

 private:
  void Arm();
  bool shown_ = false;
};

}  // namespace game
