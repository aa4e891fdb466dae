#pragma once
// The desktop has no other games: a list from the settings stands for the
// installed ones.
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/PackageManager.h"

namespace platform {

class DesktopPackageManager final : public IPackageManager {
 public:
  explicit DesktopPackageManager(std::vector<std::string> installed = {}) : installed_(std::move(installed)) {}
  bool HasLaunchIntent(std::string_view applicationId) const override;
  void SetInstalled(std::vector<std::string> installed) { installed_ = std::move(installed); }

 private:
  std::vector<std::string> installed_;
};

}  // namespace platform
