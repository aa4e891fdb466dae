#pragma once
// Opening store pages and web pages from the game.
//
// Only two kinds of link ever reach the system's opener: "market:" store
// links and "https:" web links, each checked for a sane shape first (no
// spaces or control characters, a plain package id). Anything else is
// refused and logged, so text from a feed or a setting can never make the
// game launch a program or open a local file.
//
// The opener is the platform's (PlatformServices::urlOpener). The desktop
// has no store app: a "market://details?id=ID" link becomes the store's web
// page for ID when an opener is installed, and is only logged otherwise
// (tests and headless runs never start a browser).
#include <string>
#include <string_view>

#include "platform/UrlOpener.h"

namespace platform {

enum class OpenLinkResult {
  Opened,   // handed to the system opener
  Logged,   // a valid link with no opener to take it: written to the log
  Refused,  // not a market: or https: link, or malformed
  Failed,   // the system opener refused it
};

class StoreLink {
 public:
  // Hands a checked link to the installed opener; market links go as they
  // are when PlatformServices::opensMarketLinks, else as the web page.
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
