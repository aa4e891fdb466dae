/*
 * Looks up icon names by position through one bounds-checked helper, which all three getters
 * share.
 */
#include "game/data/DataTexture.h"

namespace game {
namespace {
const std::string& At(const std::vector<std::string>& list, int index) {
  // Static, because the function returns a reference that must stay valid after the call.
  static const std::string none;
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : none;
}
}  // namespace

const std::string& DataTexture::GetIconHat(int id) const { return At(ListIconHats, id); }
const std::string& DataTexture::GetIconSkin(int id) const { return At(ListIconSkins, id); }
const std::string& DataTexture::GetIconKey(bool isActive) const { return At(ListIconSprKey, isActive ? 0 : 1); }

}  // namespace game
