#pragma once
// A coin of a coin burst: spins steadily and, when it lands on the ground
// (layer 8), sends up one floating text showing what it is worth.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace game {

class EnemyCoin : public eng::Component {
  ENG_COMPONENT(EnemyCoin)
 public:
  static constexpr float kSpinDegreesPerStep = 2.f;

  eng::Ref<eng::GameObject> coinTextUIPrefab;  // template of the floating text (a CoinTextUI)
  eng::Ref<eng::Rigidbody> CoinRb;             // the coin's body; kinematic until dropped
  int value = 0;                               // coins this piece shows in its text ("+{0}"), >= 0

  // Takes the floating text from the pool at the coin and starts it.
  void CreatingTextFx();
  bool hasSentText() const { return textSent_; }

  void Fields(eng::FieldVisitor& v) override {
    v("coinTextUIPrefab", coinTextUIPrefab);
    v("CoinRb", CoinRb);
    v("value", value);
  }
  void OnEnable() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const eng::Collision& collision) override;

 private:
  bool textSent_ = false;  // one text per landing; reset when the coin is reused
};

}  // namespace game
