#pragma once
// The more-games panel: slots advertising the publisher's other games, filled
// from the cross-promotion feed. The feed is fetched once per process (the
// stored copy "OrvexPromoJsonCache" serves when the device is offline),
// installed games are dropped, and the slots get entries drawn at random and
// are reshuffled every timeToLoadPromo seconds of real time while the panel is
// shown. Placed on the win and lose screens (kind EndGame_SceneLevel).
//
// A feed that fails to arrive, or arrives as something other than a usable
// feed, shows nothing, leaves the stored feed as it was and is logged once.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Random.h"
#include "game/services/promo/AppInfoItem.h"
#include "game/services/promo/AppPromotion.h"
#include "game/ui/UICanvas.h"

namespace game {
namespace promo {
struct Job;
}

class MoreGamePanel : public UICanvas {
  ENG_COMPONENT(MoreGamePanel)
 public:
  static constexpr const char* OrvexPromoJsonCacheKey = "OrvexPromoJsonCache";
  // The feed loaded in this run, shared by every panel (a current engine is
  // needed).
  static std::optional<AppPromotion>& data();

  std::vector<eng::Ref<AppInfoItem>> listGames;  // the slots, in display order
  std::string PromoteDefault;                    // feed text used when nothing is stored
  TypeMoreGamePanel type = TypeMoreGamePanel::EndGame_SceneLevel;
  float timeToLoadPromo = 20.f;  // real seconds between reshuffles, > 0

  // The stored feed text (PromoteDefault when none); setting it stores it and
  // flushes the preference store at once.
  std::string OrvexPromoJsonCache() const;
  void SetOrvexPromoJsonCache(std::string_view text);

  void OnLoadAdData(const std::string& jsonData);
  void HandleData();
  void OnClickBack() {}

  // The endpoint with "?PackageName=<source id>&Platform=0".
  std::string FeedUrl() const;
  // The slots' draws come from the panel's own generator, so showing the
  // panel never moves the game's random sequence.
  eng::Rng& rng() { return rng_; }

  // A panel of `slots` slots side by side, `size` canvas units, at `pos` from
  // the bottom centre of `parent`.
  static MoreGamePanel* Build(eng::ui::RectTransform* parent, glm::vec2 pos, glm::vec2 size, int slots = 2);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void Fields(eng::FieldVisitor& v) override;

 private:
  void TakeFeed();
  double NextTickAfter(double now) const;
  std::shared_ptr<promo::Job> feedJob_;
  eng::Rng rng_;
  bool timerRunning_ = false;
  double timerStart_ = 0, nextTick_ = 0;
};

}  // namespace game
