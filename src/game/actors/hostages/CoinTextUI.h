#pragma once
// The "+N" that rises and fades where a coin landed, then returns to its pool.
#include "engine/core/Component.h"
#include "engine/render/TextMesh.h"

namespace game {

class CoinTextUI : public eng::Component {
  ENG_COMPONENT(CoinTextUI)
 public:
  static constexpr float kSeconds = 2.f;  // rise and fade time, game seconds

  eng::Ref<eng::TextMesh> coinTxt;  // the text that floats up

  // Rises to a random local height of 5..14 and fades out over kSeconds,
  // then goes back to the pool.
  void AnimatingForText();

  void Fields(eng::FieldVisitor& v) override { v("coinTxt", coinTxt); }
  void OnDisable() override;

 private:
  void SetAlpha(float a);
};

}  // namespace game
