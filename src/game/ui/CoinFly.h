#pragma once
// Coins flying to the top bar's counter when coins are granted: a burst of
// coin images from a point on the screen, each curving to the counter's
// icon; the counter's number rises a share as each lands (UiTop counts).
// Runs on real time, so a slowed or paused game clock does not hold it.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {

class CoinFly : public eng::Component {
  ENG_COMPONENT(CoinFly)
 public:
  eng::Ref<eng::ui::RectTransform> target;     // where the coins land (the counter's icon)
  std::vector<eng::Ref<eng::ui::Image>> pool;  // the coin images, made once, hidden at rest
  float flightSeconds = 0.65f;                 // seconds of real time each coin flies, > 0
  float stagger = 0.06f;                       // seconds between coins leaving, >= 0

  // Sends every coin of the pool from `fromScreen` (screen pixels) to the
  // target; `landed(n, of)` runs as the n-th of `of` coins lands. A flight
  // in progress is finished at once first (its last landing runs).
  void Fly(glm::vec2 fromScreen, std::function<void(int, int)> landed);
  bool flying() const { return flying_; }
  int inFlight() const;

  void Update() override;
  void Fields(eng::FieldVisitor& v) override;

  // A full-screen layer under `parent` with `count` coin images of `sprite`.
  static CoinFly* Build(eng::ui::RectTransform* parent, eng::ui::RectTransform* target,
                        std::shared_ptr<const eng::ui::Sprite> sprite, int count, glm::vec2 size);

 private:
  void Finish();
  glm::vec2 from_{0.f};
  float elapsed_ = 0.f;
  int landed_ = 0;
  bool flying_ = false;
  std::function<void(int, int)> onLanded_;
};

}  // namespace game
