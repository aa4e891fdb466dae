#pragma once
// Desktop attribution: the device id is made once and kept in
// "attribution_id"; events go as JSON lines to "attribution_events.jsonl" in
// the data directory once the SDK is started with a well-formed key.
#include <memory>
#include <vector>

#include "platform/Attribution.h"
#include "platform/ServiceFiles.h"
#include "platform/desktop/MainLoop.h"

namespace platform {

class DesktopAttribution final : public IAttribution {
 public:
  static constexpr const char* kEventsFile = "attribution_events.jsonl";
  static constexpr const char* kDeviceIdFile = "attribution_id";

  DesktopAttribution(MainLoop& loop, ServiceFiles dir);
  ~DesktopAttribution() override;

  void SetIsDebug(bool debug) override { debug_ = debug; }
  void InitSdk(const std::string& devKey, std::function<void(const AttributionValues&)> onConversionData = {},
               std::function<void(const std::string&)> onConversionFailure = {}) override;
  void StartSdk() override;
  std::string GetDeviceId() override;
  void SendEvent(std::string_view name, const AttributionValues& values) override;

  bool started() const { return started_; }
  std::string eventsPath() const { return dir_.PathOf(kEventsFile); }

 private:
  void Write(const std::string& name, const AttributionValues& values);

  MainLoop& loop_;
  ServiceFiles dir_;
  bool debug_ = false;
  bool keyOk_ = false;
  bool started_ = false;
  bool firstLaunch_ = false;
  std::string deviceId_;
  std::function<void(const AttributionValues&)> onData_;
  std::function<void(const std::string&)> onFailure_;
  std::vector<std::pair<std::string, AttributionValues>> held_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
