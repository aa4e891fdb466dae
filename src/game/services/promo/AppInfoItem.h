#pragma once
// One slot of the more-games panel: an entry's name, description and
// creative (a still image or a looping muted video), downloaded once and
// cached per package, and the store link opened on a tap.
//
// States: None (nothing shown), Loading, Playing (creative visible). A slot
// goes back to None when it gets a new entry, when an image download fails,
// when a stream cannot be played, and when it is deactivated mid-load (its
// routine stops with it, so it would otherwise never load again).
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/services/promo/AppPromotion.h"
#include "game/services/promo/VideoPlayer.h"

namespace game {

class AppInfoItem : public eng::Component {
  ENG_COMPONENT(AppInfoItem)
 public:
  enum class State { None = 0, Loading = 1, Playing = 2 };

  eng::Ref<eng::GameObject> gAds;    // the slot's frame, shown once the creative is ready
  eng::Ref<eng::ui::RawImage> Icon;  // the creative; the slot's own raw image when unset
  eng::Ref<eng::ui::Text> Name;
  eng::Ref<eng::ui::Text> Des;  // optional
  std::optional<PromotionConfig> config;
  eng::Ref<VideoPlayer> videoPlayer;
  TypeMoreGamePanel typeMoreGamePanel = TypeMoreGamePanel::EndGame_SceneLevel;
  State nowState = State::None;

  // "OrvexPromoVersion_" + the entry's package name.
  std::string OrvexPromoVersionKey() const;
  int Version() const;
  void SetVersion(int v) const;

  void LoadInfo(const PromotionConfig& info, TypeMoreGamePanel typeMoreGamePanel);
  void LoadData();
  eng::Routine LoadImage();
  eng::Routine PlayVideo();
  void OnLoadImageComplete(std::shared_ptr<const eng::gfx::Image> texture);
  void OnVideoReady(VideoPlayer* vp);
  void OnOpenButtonClick();

  // The link a tap opens: the entry's "Url" with the tracking parameters.
  std::string TrackedUrl() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Fields(eng::FieldVisitor& v) override;

 private:
  // Writes a downloaded creative and records its version.
  bool StoreCreative(const std::string& path, const std::string& bytes);
  void SetShown(bool on);
  bool subscribed_ = false;
};

const char* NameOf(AppInfoItem::State s);

}  // namespace game
