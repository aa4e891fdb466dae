#pragma once
// Icons of the skins, the coin and the key slots. Sprites are named; the UI
// resolves a name to its picture, and an empty name means no sprite.
#include <string>
#include <vector>

namespace game {

struct DataTexture {
  std::vector<std::string> ListIconHats;   // weapon skin icons, by weapon skin id
  std::vector<std::string> ListIconSkins;  // bullet skin icons, by bullet skin id
  std::string IconCoin;
  std::vector<std::string> ListIconSprKey;  // [0] a collected key, [1] an empty key slot

  // The icon at the id; no sprite (empty) for an id outside the list.
  const std::string& GetIconHat(int id) const;
  const std::string& GetIconSkin(int id) const;
  const std::string& GetIconKey(bool isActive) const;
};

}  // namespace game
