#pragma once
// Every picture of the screens, painted in code with the 2D painter on first
// use and shared by name. The designer tables name their icons
// ("icon_coin", "icon_key_collected", "icon_gun_cannon", "icon_enemy_titan",
// "icon_weapon_desert", "icon_bullet_frost", ...); the screens use the same
// look-up for their own pieces ("btn_green", "star_full", "bar_fill", ...).
// An unknown name logs one warning and gets a visible placeholder, so a
// table typo never leaves a hole or stops the game.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Sprite.h"

namespace game::ui {

class UiSprites {
 public:
  // The picture called `name`, shared by every caller. Its size is known at
  // once; its pixels are painted when it is first drawn, or read from the
  // cache folder when an earlier run left them there.
  static eng::ui::SpritePtr Get(std::string_view name);
  // Where painted pixels are kept; "" (the default) keeps none. Main thread.
  static void SetCacheDir(std::string dir);
  // Whether `name` is one of the painted pictures (no placeholder needed).
  static bool Knows(std::string_view name);
  // The names of every painted picture (a contact sheet, checks of tables).
  static std::vector<std::string_view> Names();
};

}  // namespace game::ui
