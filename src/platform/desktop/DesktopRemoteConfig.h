#pragma once
// Desktop remote configuration. The "server" is the settings' source: a local
// JSON file or an http/https URL answering a flat JSON object of key to
// value (strings, numbers, booleans). A source that is not a JSON object
// fails the fetch; a key with another kind of value (list, object, null) is
// left out; both are logged, and keys left out read as their defaults.
// Fetched and activated values and the fetch time are kept in
// "remote_config.json" in the data directory.
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include "platform/RemoteConfigService.h"
#include "platform/ServiceFiles.h"
#include "platform/Settings.h"
#include "platform/desktop/CurlHttpClient.h"
#include "platform/desktop/MainLoop.h"

namespace platform {

// Flat key/value text of a remote-configuration document; nullopt and
// `error` when the text is not a JSON object. Keys of unusable type are
// listed in `skipped`.
std::optional<std::map<std::string, std::string>> ParseRemoteValues(std::string_view text, std::string* error,
                                                                    std::vector<std::string>* skipped = nullptr);

class DesktopRemoteConfig final : public IRemoteConfig {
 public:
  static constexpr const char* kStateFile = "remote_config.json";

  DesktopRemoteConfig(MainLoop& loop, ServiceFiles dir, RemoteConfigSettings settings,
                      std::shared_ptr<IHttpClient> http = std::make_shared<CurlHttpClient>());
  ~DesktopRemoteConfig() override;

  void SetDefaultsAsync(std::map<std::string, std::string> defaults, std::function<void()> done) override;
  void FetchAsync(double cacheExpirationSeconds, std::function<void(TaskOutcome)> done) override;
  void ActivateAsync(std::function<void(bool)> done) override;
  std::vector<std::string> Keys() const override;
  ConfigValue GetValue(std::string_view key) const override;
  ConfigInfo Info() const override { return info_; }

  // ---- Desktop controls ----
  RemoteConfigSettings& settings() { return settings_; }
  bool fetchInFlight() const { return fetching_; }

 private:
  struct Result {
    bool ok = false;
    std::map<std::string, std::string> values;
    std::vector<std::string> skipped;  // keys whose values were not plain
    std::string error;
  };
  struct Answer {
    std::atomic<bool> ready{false};
    Result result;
  };
  static Result FetchSource(const RemoteConfigSettings& settings, IHttpClient& http,
                            std::shared_ptr<const std::atomic<bool>> cancel = {});
  void TakeAnswer(std::weak_ptr<bool> alive, std::shared_ptr<Answer> answer);
  void Finish(Result r);
  void LoadState();
  void SaveState() const;

  MainLoop& loop_;
  ServiceFiles dir_;
  RemoteConfigSettings settings_;
  std::shared_ptr<IHttpClient> http_;
  std::map<std::string, std::string> defaults_, active_, fetched_;
  bool fetchedPending_ = false;  // fetched values not activated yet
  ConfigInfo info_;
  bool fetching_ = false;
  std::vector<std::function<void(TaskOutcome)>> waiting_;  // callers of the fetch in flight
  std::thread worker_;
  std::shared_ptr<Answer> answer_;             // of the worker's fetch
  std::shared_ptr<std::atomic<bool>> cancel_;  // stops the worker's transfer
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
