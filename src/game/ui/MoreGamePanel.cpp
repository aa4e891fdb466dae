/*
 * Fills a row of slots with randomly drawn promotions from a feed that all panels share. Start
 * takes the feed from memory, from the network or from the stored text, in that order; a network
 * answer is picked up later by TakeFeed, which Update polls. Every source ends in HandleData,
 * which draws the entries, and a real-time timer calls it again for each reshuffle. The parsed
 * feed lives in RunServices, not in the panel, so a panel also shows what another one has loaded.
 */
#include "game/ui/MoreGamePanel.h"

#include <cmath>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "game/core/RunServices.h"
#include "game/services/promo/PackageUtils.h"
#include "game/services/promo/PromoCache.h"
#include "game/services/promo/PromoRequests.h"
#include "game/ui/UiKit.h"
#include "platform/Platform.h"
#include "platform/Settings.h"

namespace game {

namespace {
// Gives RunServices a type to find the shared feed by. An empty optional means that nothing has
// been loaded yet, which is what makes Start look for a source.
struct Feed {
  std::optional<AppPromotion> loaded;
};
}  // namespace

std::optional<AppPromotion>& MoreGamePanel::data() { return RunServices::Find<Feed>()->loaded; }

namespace {

// Percent-encoding of a query value.
std::string QueryValue(std::string_view s) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // The bytes are read as unsigned: a negative char would make c >> 4 negative and index before
  // the start of kHex.
  for (unsigned char c : s) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
        c == '-' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High half first, then the low half: a space (0x20) becomes %20 and a slash (0x2F) becomes
      // %2F.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// The size setting that caps the download also caps the parser, so stored text is held to it as
// well.
FeedLimits Limits() {
  FeedLimits l;
  l.maxBytes = static_cast<size_t>(platform::Platform::Settings().promo.feedMaxBytes);
  return l;
}

}  // namespace

void MoreGamePanel::Fields(eng::FieldVisitor& v) {
  UICanvas::Fields(v);
  v("PromoteDefault", PromoteDefault);
  v("timeToLoadPromo", timeToLoadPromo);
}

std::string MoreGamePanel::OrvexPromoJsonCache() const {
  return eng::PlayerPrefs::GetString(OrvexPromoJsonCacheKey, PromoteDefault);
}

void MoreGamePanel::SetOrvexPromoJsonCache(std::string_view text) {
  eng::PlayerPrefs::SetString(OrvexPromoJsonCacheKey, text);
  eng::PlayerPrefs::Save();
}

std::string MoreGamePanel::FeedUrl() const {
  const std::string& endpoint = platform::Platform::Settings().promo.endpoint;
  if (endpoint.empty()) return {};
  // An endpoint that already has a query is extended, not given a second question mark: "feed?v=2"
  // continues with "&PackageName=".
  const char joint = endpoint.find('?') == std::string::npos ? '?' : '&';
  return endpoint + joint + "PackageName=" + QueryValue(ConfigGame::package_name()) + "&Platform=0";
}

void MoreGamePanel::Awake() { rng_.Seed(std::random_device{}()); }

void MoreGamePanel::Start() {
  type = TypeMoreGamePanel::EndGame_SceneLevel;
  for (auto& slot : listGames)
    if (slot) slot->gameObject()->SetActive(false);
  const std::string url = FeedUrl();
  platform::INetworkReachability* network = platform::Platform::Network();
  // A feed already in memory saves the request. A missing network service counts as offline and
  // leads to the stored text.
  if (data()) {
    HandleData();
  } else if (network && network->IsReachable()) {
    if (url.empty()) {
      eng::Log::Warning("more games: no feed endpoint in the settings");
    } else {
      const platform::PromoSettings& s = platform::Platform::Settings().promo;
      feedJob_ = promo::FetchText(url, {s.timeoutSeconds, s.feedMaxBytes});
    }
  } else {
    OnLoadAdData(OrvexPromoJsonCache());
  }
  // The timer starts even when there is nothing to show yet; a feed that arrives later, through
  // this panel or another, is then found at the next tick.
  timerRunning_ = true;
  timerStart_ = eng::Time::realtimeSinceStartup();
  nextTick_ = NextTickAfter(timerStart_);
}

// Ticks stay on a grid counted from timerStart_, and the result is later than now. With a start of
// 100 and a period of 20, now = 145 gives floor(2.25) + 1 = 3 periods, so 160; now = 140 also
// gives 160. The lower bound of 0.05 keeps a zero period out of the division.
double MoreGamePanel::NextTickAfter(double now) const {
  const double period = std::max(0.05, static_cast<double>(timeToLoadPromo));
  return timerStart_ + (std::floor((now - timerStart_) / period) + 1.0) * period;
}

void MoreGamePanel::OnEnable() {
  // Ticks that fell while the panel was hidden did nothing; the timer goes on
  // from the next one.
  if (timerRunning_) nextTick_ = NextTickAfter(eng::Time::realtimeSinceStartup());
}

void MoreGamePanel::Update() {
  TakeFeed();
  if (!timerRunning_) return;
  const double now = eng::Time::realtimeSinceStartup();
  if (now < nextTick_) return;
  // Counting from now means that a long frame costs one reshuffle, not one for each tick missed.
  nextTick_ = NextTickAfter(now);
  if (gameObject()->activeInHierarchy()) HandleData();
}

void MoreGamePanel::TakeFeed() {
  // The acquire load comes before any other read of the job: ok, error and bytes may be read only
  // once done is seen.
  if (!feedJob_ || !feedJob_->done.load(std::memory_order_acquire)) return;
  // Moving the pointer out empties feedJob_, so the result is handled once, whether it succeeded
  // or not.
  std::shared_ptr<promo::Job> job = std::move(feedJob_);
  if (!job->ok) {
    eng::Log::Warning("more games: the feed request failed: " + job->error);
    return;
  }
  // Only a usable feed replaces the stored one.
  AppPromotion parsed;
  std::string error;
  if (!ParseAppPromotion(job->bytes, parsed, &error, Limits())) {
    eng::Log::Warning("more games: the feed was refused: " + error);
    return;
  }
  SetOrvexPromoJsonCache(job->bytes);
  // Creatives of games the feed no longer lists are not kept.
  promo::PruneCache(promo::DataRoot(), parsed);
  // This comes last because the move empties parsed, which PruneCache still needs.
  data() = std::move(parsed);
  HandleData();
}

void MoreGamePanel::OnLoadAdData(const std::string& jsonData) {
  if (jsonData.empty()) return;
  AppPromotion parsed;
  std::string error;
  if (!ParseAppPromotion(jsonData, parsed, &error, Limits())) {
    eng::Log::Warning("more games: the stored feed was refused: " + error);
    return;
  }
  data() = std::move(parsed);
  HandleData();
}

void MoreGamePanel::HandleData() {
  if (!data() || data()->App.empty()) return;
  // Works on a copy, since entries are removed below and the shared feed has to stay whole for the
  // next tick and for other panels.
  std::vector<PromotionConfig> candidates = data()->App;
  // Runs from the back so that an erase shifts only entries already checked. The test comes before
  // the decrement, so three entries give 2, 1, 0 and an empty list ends at once.
  for (size_t i = candidates.size(); i-- > 0;)
    if (PackageUtils::CheckInstalled(candidates[i].PackageName))
      candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
  for (auto& slot : listGames) {
    if (candidates.empty()) break;
    const int pick = rng_.Range(0, static_cast<int>(candidates.size()));
    PromotionConfig entry = std::move(candidates[static_cast<size_t>(pick)]);
    // Taking the drawn entry out keeps it from filling a second slot in the same round.
    candidates.erase(candidates.begin() + pick);
    if (!slot) continue;
    slot->gameObject()->SetActive(true);
    slot->LoadInfo(entry, type);
  }
}

// ---------------------------------------------------------------- building

MoreGamePanel* MoreGamePanel::Build(eng::ui::RectTransform* parent, glm::vec2 pos, glm::vec2 size, int slots) {
  using namespace game::ui;
  eng::ui::RectTransform* root = Node("MoreGamePanel", parent, {0.5f, 0.f}, pos, size);
  root->gameObject()->SetActive(false);  // every part wakes wired
  auto* panel = root->gameObject()->AddComponent<MoreGamePanel>();
  const float gap = 24.f;
  // For a width of 1000 and two slots, w is (1000 - 24) / 2 = 488, and the centres fall at -256
  // and 256. The max avoids a division by zero.
  const float w = (size.x - gap * static_cast<float>(slots - 1)) / static_cast<float>(std::max(slots, 1));
  for (int i = 0; i < slots; ++i) {
    const float x = -size.x * 0.5f + w * 0.5f + static_cast<float>(i) * (w + gap);
    eng::ui::RectTransform* slot = Node("AppInfoItem" + std::to_string(i), root, {0.5f, 0.5f}, {x, 0}, {w, size.y});
    eng::ui::RectTransform* frame = Fill("Ads", slot);
    eng::ui::Image* frameImage = AddImage(frame, "panel", palette::kWhite, true);
    // The creative keeps its 16:9 shape above the name.
    const float iconH = size.y - 96.f, iconW = std::min(w - 28.f, iconH * 16.f / 9.f);
    // The picture starts 14 units below the top and is 96 shorter than the slot, which leaves 82
    // units at the bottom for the two labels.
    eng::ui::RectTransform* iconRt = Node("Icon", slot, {0.5f, 1.f}, {0, -14.f - iconH * 0.5f}, {iconW, iconH});
    auto* icon = iconRt->gameObject()->AddComponent<eng::ui::RawImage>();
    icon->raycastTarget = false;
    eng::ui::Text* name = Label("Name", slot, "", 40, palette::kWhite, {0.5f, 0.f}, {0, 54}, {w - 24.f, 48});
    eng::ui::Text* des = Label("Des", slot, "", 26, palette::kGold, {0.5f, 0.f}, {0, 20}, {w - 24.f, 32});
    auto* button = slot->gameObject()->AddComponent<eng::ui::Button>();
    button->targetGraphic = frameImage;
    button->pressedScale = 0.96f;
    auto* item = slot->gameObject()->AddComponent<AppInfoItem>();
    item->gAds = frame->gameObject();
    item->Icon = icon;
    item->Name = name;
    item->Des = des;
    eng::Ref<AppInfoItem> ref = item;
    button->onClick.AddListener([ref] {
      if (ref) ref->OnOpenButtonClick();
    });
    panel->listGames.push_back(item);
  }
  root->gameObject()->SetActive(true);
  return panel;
}

}  // namespace game
