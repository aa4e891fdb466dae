#pragma once
// Templates the game loads by path ("Popup/PopupDialogCanvas"), registered by
// the content code that builds them. A name whose template was destroyed reads
// as missing.
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"

namespace game {

class Resources {
 public:
  static void Register(std::string_view path, eng::GameObject* prefab);
  // The template registered under the path, or null.
  static eng::GameObject* Load(std::string_view path);
  static void Clear();
};

}  // namespace game
