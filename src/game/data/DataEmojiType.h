#pragma once
// Mood icons shown over hostages (texture names).
#include <string>
#include <vector>

namespace game {

struct DataEmojiType {
  std::vector<std::string> HappyEmojiIcon;
  std::vector<std::string> SadEmojiIcon;
};

}  // namespace game
