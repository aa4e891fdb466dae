/*
 * Flies pooled coin images along staggered, curved paths to a target and reports the landings
 * through one callback. Build makes the layer and its hidden pool, and Fly arms a burst. Update
 * then derives both the coin positions and the landing count from the same elapsed time, and
 * Finish hides the pool and releases the callback. Bursts share the pool, so a new one ends the
 * old one first.
 */
#include "game/ui/CoinFly.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

void CoinFly::Fields(eng::FieldVisitor& v) {
  v("target", target);
  v("pool", pool);
  v("flightSeconds", flightSeconds);
  v("stagger", stagger);
}

// A coin still waiting for its stagger or already landed is inactive and so is not counted.
int CoinFly::inFlight() const {
  int n = 0;
  for (const auto& c : pool) n += c && c->gameObject()->activeSelf();
  return n;
}

void CoinFly::Fly(glm::vec2 fromScreen, std::function<void(int, int)> landed) {
  // This must come before the fields are overwritten, because Finish still needs the old callback
  // and landing count.
  if (flying_) Finish();
  from_ = fromScreen;
  elapsed_ = 0.f;
  landed_ = 0;
  onLanded_ = std::move(landed);
  flying_ = !pool.empty() && target;
  if (!flying_) {
    // With no coins or no target the grant is reported at once as 1 of 1, so the caller's count
    // still completes.
    if (onLanded_) onLanded_(1, 1);
    onLanded_ = {};
  }
}

void CoinFly::Finish() {
  const int of = static_cast<int>(pool.size());
  for (auto& c : pool)
    if (c) c->gameObject()->SetActive(false);
  flying_ = false;
  auto done = std::move(onLanded_);
  onLanded_ = {};
  // An early finish reports the remaining landings as one final call. After a normal last landing
  // the two numbers are equal and nothing is reported twice.
  if (done && landed_ < of) done(of, of);
  landed_ = of;
}

void CoinFly::Update() {
  if (!flying_) return;
  elapsed_ += eng::Time::unscaledDeltaTime();
  eng::ui::RectTransform* layer = GetComponent<eng::ui::RectTransform>();
  eng::ui::RectTransform* to = target.get();
  const int of = static_cast<int>(pool.size());
  // Without a layout (a run that draws no UI) the coins land on time unseen.
  const bool placed = layer && to && layer->laidOut() && to->laidOut();
  // Both ends in the layer's space (relative to its centre, its pivot).
  const glm::vec2 a = placed ? layer->ScreenToLocal(from_) : glm::vec2(0.f);
  // The target is read again each frame, so the path follows it if it moves.
  const glm::vec2 b = placed ? layer->ScreenToLocal(to->ScreenBounds().center()) : glm::vec2(0.f);
  for (int i = 0; i < of && placed; ++i) {
    eng::ui::Image* coin = pool[static_cast<size_t>(i)].get();
    if (!coin) continue;
    // Each coin runs its own clock from 0 to 1. With the default times, coin 2 at 0.445 s has t =
    // (0.445 - 0.12) / 0.65 = 0.5.
    const float t = (elapsed_ - stagger * static_cast<float>(i)) / flightSeconds;
    const bool show = t > 0.f && t < 1.f;
    if (coin->gameObject()->activeSelf() != show) coin->gameObject()->SetActive(show);
    if (!show) continue;
    // Eased in towards the counter, bowed sideways: each coin its own side.
    const float k = t * t * (3.f - 2.f * t);
    const glm::vec2 d = b - a;
    // The offset is perpendicular to the path and the sine brings it to about zero at both ends,
    // so coins still meet the target. The factor below varies the bow by index: 0.4, 0.7, then 1.
    const glm::vec2 side = glm::vec2(-d.y, d.x) * (0.25f * std::sin(t * 3.14159f) * (i % 2 ? 1.f : -1.f));
    coin->rectTransform()->anchoredPosition = a + d * k + side * (0.4f + 0.6f * static_cast<float>(i % 3) / 2.f);
    const float s = 1.f - 0.35f * k;
    coin->transform()->SetLocalScale(glm::vec3(s, s, 1.f));
  }
  // Landings in order, the count rising with each.
  while (landed_ < of && elapsed_ >= stagger * static_cast<float>(landed_) + flightSeconds) {
    // One long frame can land several coins, and each still gets its own number. Empty pool
    // entries count too, since landings depend on time alone.
    ++landed_;
    if (onLanded_) onLanded_(landed_, of);
  }
  if (landed_ >= of) Finish();
}

CoinFly* CoinFly::Build(eng::ui::RectTransform* parent, eng::ui::RectTransform* target,
                        std::shared_ptr<const eng::ui::Sprite> sprite, int count, glm::vec2 size) {
  eng::ui::RectTransform* layer = eng::ui::NewUiObject("CoinFly", parent);
  layer->SetAnchors({0.f, 0.f}, {1.f, 1.f});
  layer->sizeDelta = {0.f, 0.f};
  layer->pivot = {0.5f, 0.5f};
  auto* fly = layer->gameObject()->AddComponent<CoinFly>();
  fly->target = target;
  for (int i = 0; i < count; ++i) {
    eng::ui::RectTransform* rt = eng::ui::NewUiObject("FlyingCoin", layer);
    rt->Place({0.5f, 0.5f}, {0.f, 0.f}, size);
    auto* img = rt->gameObject()->AddComponent<eng::ui::Image>();
    img->sprite = sprite;
    // Coins must not catch presses meant for the controls beneath them.
    img->raycastTarget = false;
    rt->gameObject()->SetActive(false);
    fly->pool.emplace_back(img);
  }
  return fly;
}

}  // namespace game
