#pragma once
// The skin shop's table: weapon skins ("hats") and bullet skins, each list
// in skin-number order (the entry at index i has idSkin i).
#include <string>
#include <vector>

namespace game {

// How a skin is offered; flags, combinable.
enum class TypeUnlockSkin : int { NONE = 0, SPIN = 2, COIN = 4, VIDEO = 8 };

struct DataShop {
  int idSkin = 0;
  int typeUnlock = 0;         // TypeUnlockSkin flags, or-ed
  int numberVideoUnlock = 0;  // videos asked for
  int numberCoinUnlock = 0;   // coin price shown
  int levelUnlock = 0;        // level asked for
  std::string model;          // name of the skin's 3D model (checked at start-up)

  bool Offers(TypeUnlockSkin way) const { return (typeUnlock & static_cast<int>(way)) != 0; }
};

struct DataShopSkin {
  std::vector<DataShop> listDataShopHats;   // weapon skins
  std::vector<DataShop> listDataShopSkins;  // bullet skins
};

}  // namespace game
