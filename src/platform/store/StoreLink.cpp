/*
 * Sorts a link into store link, web link or neither, and passes only the first two kinds on to the
 * installed opener. Open tries the market check before the https check, then settles the address
 * to hand over: the link as given, or the web page from WebAddressOf when market links cannot be
 * opened directly. The checks depend on the text alone and keep no state, while the opener and the
 * opensMarketLinks flag are read from Platform on each Open.
 */
#include "platform/store/StoreLink.h"

#include "engine/core/Log.h"
#include "platform/Platform.h"

namespace platform {
namespace {

constexpr std::string_view kMarketDetails = "market://details?id=";
constexpr std::string_view kWebDetails = "https://play.google.com/store/apps/details?id=";

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Printable ASCII without spaces, quotes or angle brackets: what a link
// handed to a shell-like opener must never contain.
bool SafeChars(std::string_view s) {
  for (unsigned char c : s) {
    // Bytes from 0x80 up fall in the second range, so non-ASCII UTF-8 text is refused along with
    // control characters.
    if (c <= 0x20 || c >= 0x7f) return false;
    if (c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' || c == '`') return false;
  }
  return true;
}

bool IsPackageId(std::string_view id) {
  if (id.empty() || id.size() > 255) return false;
  for (char c : id)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_'))
      return false;
  return id.front() != '.' && id.back() != '.';
}

}  // namespace

std::string StoreLink::MarketLink(std::string_view applicationId) {
  return std::string(kMarketDetails) + std::string(applicationId);
}

bool StoreLink::IsValidMarket(std::string_view link) {
  if (!StartsWith(link, "market://") || !SafeChars(link)) return false;
  if (StartsWith(link, kMarketDetails)) {
    std::string_view rest = link.substr(kMarketDetails.size());
    std::string_view id = rest.substr(0, rest.find('&'));
    return IsPackageId(id);
  }
  return link.size() > 9;
}

bool StoreLink::IsValidHttps(std::string_view link) {
  if (!StartsWith(link, "https://") || !SafeChars(link)) return false;
  std::string_view host = link.substr(8);
  host = host.substr(0, host.find_first_of("/?#"));
  return !host.empty() && host.find('@') == std::string_view::npos;
}

std::string StoreLink::WebAddressOf(std::string_view marketLink) {
  if (!StartsWith(marketLink, kMarketDetails) || !IsValidMarket(marketLink)) return {};
  return std::string(kWebDetails) + std::string(marketLink.substr(kMarketDetails.size()));
}

OpenLinkResult StoreLink::Open(std::string_view link) {
  IUrlOpener* opener = Platform::UrlOpener();
  std::string target;
  if (IsValidMarket(link)) {
    if (opener && Platform::Services().opensMarketLinks) {
      target.assign(link);
    } else {
      target = WebAddressOf(link);
      // The target is empty for a valid market link that is not a details page, so such a link is
      // logged even when there is an opener.
      if (target.empty() || !opener) {
        eng::Log::Info(eng::Str("Store link (no store on this device): ", link));
        return OpenLinkResult::Logged;
      }
    }
  } else if (IsValidHttps(link)) {
    target.assign(link);
    if (!opener) {
      eng::Log::Info(eng::Str("Web link (no opener): ", link));
      return OpenLinkResult::Logged;
    }
  } else {
    eng::Log::Warning(eng::Str("Refused to open a link that is not a store or https address: ", link));
    return OpenLinkResult::Refused;
  }
  // The opener cannot be null here: both accepted branches return Logged without one.
  return opener->OpenUrl(target) ? OpenLinkResult::Opened : OpenLinkResult::Failed;
}

}  // namespace platform
