#pragma once
// Opening store pages and web pages from the game.
//
// Only two kinds of link ever reach the system's opener: "market:" store
// links and "https:" web links, each checked for a sane shape first (no
// spaces or control characters, a plain package id). Anything else is
// refused and logged, so text from a feed or a setting can never make the
// game launch a program or open a local file.
//
// The desktop has no store app: a "market://details?id=ID" link becomes the
// store's web page for ID when a system opener is installed, and is only
// logged otherwise (tests and headless runs never start a browser).
#include <string>
#include <string_view>

namespace platform {

// The system's link opener (SDL_OpenURL on desktop and Android).
class IUrlOpener {
 public:
  virtual ~IUrlOpener() = default;
  // Hands a checked link to the system; false when the system refused it.
  virtual bool OpenUrl(const std::string& url) = 0;
};

// SDL_OpenURL.
class SdlUrlOpener final : public IUrlOpener {
 public:
  bool OpenUrl(const std::string& url) override;
};

enum class OpenLinkResult {
  Opened,   // handed to the system opener
  Logged,   // a valid link with no opener to take it: written to the log
  Refused,  // not a market: or https: link, or malformed
  Failed,   // the system opener refused it
};

class StoreLink {
 public:
  // Installs the opener (not owned); null: links are only logged.
  static void SetOpener(IUrlOpener* opener);
  // Whether the opener handles "market:" links itself (a phone with a store
  // app). When false, market links are turned into the store's web page.
  static void SetOpensMarketLinks(bool on);

  static OpenLinkResult Open(std::string_view link);

  // "market://details?id=" + applicationId.
  static std::string MarketLink(std::string_view applicationId);
  // The web page of a "market://details?id=ID" link, or empty if the link is
  // not of that shape.
  static std::string WebAddressOf(std::string_view marketLink);
  // Link checks used by Open.
  static bool IsValidHttps(std::string_view link);
  static bool IsValidMarket(std::string_view link);
};

}  // namespace platform
