/*
 * Drives one promotion slot from an assigned entry to a visible creative. LoadInfo stores the
 * entry, hides the views and calls LoadData, which starts the routine for the creative's kind;
 * OnEnable calls LoadData again for an entry that arrived while the slot was inactive. Both
 * routines try the cached file first, if its recorded version matches the entry, and then the
 * network. Images are shown by OnLoadImageComplete, videos by OnVideoReady when the player reports
 * itself prepared. nowState ties this together: a load starts only from None.
 */
#include "game/services/promo/AppInfoItem.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/data/PlayerPrefs.h"
#include "game/core/DebugCustom.h"
#include "game/services/promo/PackageUtils.h"
#include "game/services/promo/PromoCache.h"
#include "game/services/promo/PromoRequests.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/store/StoreLink.h"

namespace game {
namespace {

// One set of limits from the settings, used for reading cached images and for downloads alike.
promo::FetchLimits CreativeLimits() {
  const platform::PromoSettings& s = platform::Platform::Settings().promo;
  return {s.timeoutSeconds, s.creativeMaxBytes};
}

bool Exists(const std::string& path) {
  // With the error_code overload a file system error reads as "not there" instead of throwing. A
  // folder does not count.
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

const char* NameOf(AppInfoItem::State s) {
  switch (s) {
    case AppInfoItem::State::None: return "None";
    case AppInfoItem::State::Loading: return "Loading";
    case AppInfoItem::State::Playing: return "Playing";
  }
  return "?";
}

void AppInfoItem::Fields(eng::FieldVisitor& v) {
  v("gAds", gAds);
  v("Icon", Icon);
  v("Name", Name);
  v("Des", Des);
  v("videoPlayer", videoPlayer);
}

// PruneCache finds these keys by the same prefix, so a change here needs one there.
std::string AppInfoItem::OrvexPromoVersionKey() const {
  return "OrvexPromoVersion_" + (config ? config->PackageName : std::string());
}

// 0 also stands for "nothing recorded", so the routines test that the file exists as well.
int AppInfoItem::Version() const { return eng::PlayerPrefs::GetInt(OrvexPromoVersionKey(), 0); }

void AppInfoItem::SetVersion(int v) const {
  eng::PlayerPrefs::SetInt(OrvexPromoVersionKey(), v);
  eng::PlayerPrefs::Save();
}

void AppInfoItem::Awake() {
  if (!Icon) Icon = gameObject()->GetComponent<eng::ui::RawImage>();
  if (!videoPlayer) {
    videoPlayer = gameObject()->GetComponent<VideoPlayer>();
    if (!videoPlayer) videoPlayer = gameObject()->AddComponent<VideoPlayer>();
  }
  // The flag keeps a second Awake from adding a second handler, which would run OnVideoReady
  // twice.
  if (videoPlayer && !subscribed_) {
    subscribed_ = true;
    // A Ref that is tested before use, since the player may raise the event after this component
    // is gone.
    eng::Ref<AppInfoItem> self = this;
    videoPlayer->prepareCompleted.push_back([self](VideoPlayer* vp) {
      if (self) self->OnVideoReady(vp);
    });
  }
}

void AppInfoItem::OnEnable() { LoadData(); }

void AppInfoItem::OnDisable() {
  // Only Loading is reset: a slot that is Playing stays so, and LoadData does nothing at the next
  // OnEnable.
  if (nowState == State::Loading) nowState = State::None;
}

void AppInfoItem::SetShown(bool on) {
  if (gAds) gAds->SetActive(on);
  if (Des) Des->gameObject()->SetActive(on);
  if (Name) Name->gameObject()->SetActive(on);
  if (Icon) Icon->gameObject()->SetActive(on);
}

// The order counts: LoadData needs the new config and the None state, and StopAllCoroutines has to
// precede it or it would stop the routine just started.
void AppInfoItem::LoadInfo(const PromotionConfig& info, TypeMoreGamePanel panel) {
  nowState = State::None;
  config = info;
  if (gAds) gAds->SetActive(false);
  if (Name) {
    Name->SetText(info.Name);
    Name->gameObject()->SetActive(false);
  }
  if (Icon) Icon->gameObject()->SetActive(false);
  if (Des) {
    Des->SetText(info.Description);
    Des->gameObject()->SetActive(false);
  }
  typeMoreGamePanel = panel;
  if (videoPlayer) {
    // OnVideoReady turns this on; it goes off again until the new entry's video is ready.
    videoPlayer->playOnAwake = false;
    videoPlayer->Stop();
  }
  StopAllCoroutines();  // a routine of the previous entry must not finish into this one
  LoadData();
}

void AppInfoItem::LoadData() {
  // An inactive slot is left at None, so OnEnable can start the load later.
  if (!config || nowState != State::None || !gameObject()->activeInHierarchy()) return;
  switch (config->Type) {
    case CreativeType::Video: StartCoroutine(PlayVideo()); break;
    case CreativeType::Image: StartCoroutine(LoadImage()); break;
    default: break;  // Gif (and unknown kinds): assigned, never shown
  }
}

eng::Routine AppInfoItem::LoadImage() {
  if (!config || nowState != State::None) co_return;
  nowState = State::Loading;
  // A copy, so path, version and address stay those of one entry across the waits.
  const PromotionConfig entry = *config;
  const std::string path = promo::ImagePath(promo::DataRoot(), entry);
  const platform::IImageDecoder* decoder = platform::Platform::Images();
  // The path does not contain the version, so a changed creative shows only in the number: with 3
  // recorded and 4 in the entry, the file is skipped and downloaded again.
  if (Exists(path) && Version() == entry.Version) {
    std::shared_ptr<promo::Job> cacheJob = promo::LoadCachedImage(path, CreativeLimits(), decoder);
    // The job is polled, not blocked on. The acquire load keeps the reads of ok, texture and error
    // from moving ahead of the check of done.
    co_await eng::WaitUntil([&cacheJob] { return cacheJob->done.load(std::memory_order_acquire); });
    if (cacheJob->ok) {
      eng::Log::Info("use file from cache");
      OnLoadImageComplete(cacheJob->texture);
    } else {
      eng::Log::Error("cache load error.\n" + cacheJob->error);
    }
  }
  DebugCustom::Log("nowState ", NameOf(nowState));
  // Playing here means the cached image is up; after a cache miss or a failed cache read the state
  // is still Loading and the download follows.
  if (nowState == State::Playing) co_return;
  if (entry.Creative.empty()) {
    DebugCustom::LogError("URL is nothing.");
    nowState = State::None;  // nothing to wait for: the slot may load again
    co_return;
  }
  std::shared_ptr<promo::Job> fetchJob =
      promo::FetchCreative(entry.Creative, CreativeType::Image, CreativeLimits(), decoder);
  co_await eng::WaitUntil([&fetchJob] { return fetchJob->done.load(std::memory_order_acquire); });
  if (fetchJob->ok) {
    DebugCustom::Log("use file from url");
    // Shown before it is stored, so a failed write costs only the cached copy, not the picture.
    OnLoadImageComplete(fetchJob->texture);
    StoreCreative(path, fetchJob->bytes);
  } else {
    DebugCustom::LogError("File load error.\n", fetchJob->error);
    eng::Log::Warning("more games: creative of " + entry.PackageName + " not loaded: " + fetchJob->error);
    // Back to None so that a later OnEnable can try again.
    nowState = State::None;
  }
}

// The version is recorded only after the file is written. The other way round, a failed write
// would leave the new number vouching for the old file.
bool AppInfoItem::StoreCreative(const std::string& path, const std::string& bytes) {
  if (!config) return false;
  const std::string error = promo::StoreFile(path, bytes);
  if (!error.empty()) {
    DebugCustom::LogError("File write error ", error);
    return false;
  }
  SetVersion(config->Version);
  return true;
}

void AppInfoItem::OnLoadImageComplete(std::shared_ptr<const eng::gfx::Image> texture) {
  SetShown(true);
  if (Icon) {
    Icon->color = eng::gfx::Color(1.f);
    Icon->texture = std::move(texture);
  }
  // LoadImage tests this after the cache attempt to decide whether to download.
  nowState = State::Playing;
}

// Sets Loading but never Playing: that comes from OnVideoReady, through the player's event. The
// routine prepares up to three sources in turn: the cached file, the stream, and the freshly
// downloaded file.
eng::Routine AppInfoItem::PlayVideo() {
  DebugCustom::Log("PlayVideo");
  if (!videoPlayer || !config || nowState != State::None) {
    DebugCustom::LogError("Already loading. | ", videoPlayer ? "player" : "null", " | ",
                          config ? config->PackageName : std::string("null"));
    // Leaves nowState alone, so a load already under way is not disturbed.
    co_return;
  }
  nowState = State::Loading;
  const PromotionConfig entry = *config;
  const std::string path = promo::VideoPath(promo::DataRoot(), entry);
  DebugCustom::Log("LoadVideo ", path);
  // Tested again after each wait, because the player can disappear while the routine is suspended.
  eng::Ref<VideoPlayer> vp = videoPlayer;
  if (Exists(path)) {
    DebugCustom::Log("cache exist Version ", Version());
    if (Version() == entry.Version) {
      DebugCustom::Log("Use cache file ", path);
      vp->url = "file:///" + path;
      vp->Prepare();
      // Plays when ready; a cached file that will not play is fetched again.
      co_await eng::WaitUntil([&vp] { return !vp || vp->isPrepared() || !vp->error().empty(); });
      // Prepared means OnVideoReady takes over; an error falls through to the network.
      if (!vp || vp->isPrepared()) co_return;
      eng::Log::Error("cache load error.\n" + vp->error());
    }
  }
  if (entry.Creative.empty()) {
    DebugCustom::LogError("URL is nothing.");
    nowState = State::None;  // nothing to wait for: the slot may load again
    co_return;
  }
  // Tested here because the address goes straight to the player below, ahead of the download.
  if (!promo::IsFetchableUrl(entry.Creative)) {
    eng::Log::Warning("more games: refused the video of " + entry.PackageName + ": not an http or https address");
    nowState = State::None;
    co_return;
  }
  DebugCustom::Log("load new file ", entry.Creative);
  vp->url = entry.Creative;
  vp->Prepare();
  // Streams and plays when ready; a stream that fails ends the wait too.
  co_await eng::WaitUntil([&vp] { return !vp || vp->isPrepared() || !vp->error().empty(); });
  if (!vp) co_return;
  // Kept now, because preparing the cached file later gives the player a new result; the last
  // warning reports both.
  const std::string streamError = vp->isPrepared() ? "" : vp->error();
  // The file is fetched either way: a stream would be fetched again at every
  // loop, so it plays from the cache once that is there, and a source that
  // cannot be streamed (a server without byte ranges) may still play from it.
  std::shared_ptr<promo::Job> job =
      promo::FetchCreative(entry.Creative, CreativeType::Video, CreativeLimits(), nullptr);
  co_await eng::WaitUntil([&job] { return job->done.load(std::memory_order_acquire); });
  if (!vp) co_return;
  bool cached = false;
  if (job->ok) {
    DebugCustom::Log("Save new file ", path);
    cached = StoreCreative(path, job->bytes);
  } else {
    DebugCustom::LogError("File load error.\n", job->error);
  }
  // Without a cached file the stream's result decides. If it prepared, the video keeps playing and
  // the state stays; if it failed, no source is left and the slot returns to None.
  if (!cached) {
    if (!streamError.empty()) {
      eng::Log::Warning("more games: video of " + entry.PackageName + " cannot be played: " + streamError +
                        (job->ok ? "" : "; nor fetched: " + job->error));
      nowState = State::None;
    } else if (!job->ok) {
      eng::Log::Warning("more games: video of " + entry.PackageName + " not cached: " + job->error);
    }
    co_return;
  }
  if (vp->url != entry.Creative) co_return;  // the slot has moved on
  // Also done when the stream already plays: Prepare makes the player report ready again, and
  // OnVideoReady restarts it from the file.
  vp->url = "file:///" + path;
  vp->Prepare();
  co_await eng::WaitUntil([&vp] { return !vp || vp->isPrepared() || !vp->error().empty(); });
  if (!vp || vp->isPrepared()) co_return;
  eng::Log::Warning("more games: video of " + entry.PackageName + " cannot be played: " +
                    (streamError.empty() ? vp->error() : streamError + "; from the cache: " + vp->error()));
  nowState = State::None;
}

// Can run twice for one entry, first for the stream and then for the cached file, so each step has
// to bear repeating.
void AppInfoItem::OnVideoReady(VideoPlayer* vp) {
  DebugCustom::Log("OnVideoReady");
  if (gAds) gAds->SetActive(true);
  nowState = State::Playing;
  vp->playOnAwake = true;
  vp->Play();
  if (Icon) Icon->texture = vp->texture();
  SetShown(true);
  if (Icon) Icon->color = eng::gfx::Color(1.f);
}

std::string AppInfoItem::TrackedUrl() const {
  if (!config) return {};
  std::string base = config->Url, fragment;
  // A query has to stand before the '#', so the fragment is cut off and put back last:
  // "p?id=7#top" becomes "p?id=7&c=...&af_adset=...&af_ad=Image#top".
  if (const size_t hash = base.find('#'); hash != std::string::npos) {
    fragment = base.substr(hash);
    base.resize(hash);
  }
  // The parameters are appended with '&'; a link without a query part gets
  // its '?' first, or the store would read them as part of the path.
  const bool hasQuery = base.find('?') != std::string::npos;
  std::string link = base + (hasQuery ? "&" : "?") + "c=" + ConfigGame::package_name() +
                     "&af_adset=" + NameOf(typeMoreGamePanel) + "&af_ad=" + NameOf(config->Type);
  return link + fragment;
}

void AppInfoItem::OnOpenButtonClick() {
  if (!config) return;
  const std::string link = TrackedUrl();
  // Only store links (market:) and https pages reach the system's opener.
  const platform::OpenLinkResult r = platform::StoreLink::Open(link);
  // A link that does not open is only logged; the slot keeps its state.
  if (r == platform::OpenLinkResult::Refused || r == platform::OpenLinkResult::Failed)
    DebugCustom::Log("cannot open " + link);
}

}  // namespace game
