#pragma once
#include <string>

namespace game {

class Helper {
 public:
  // "05:07", or with isSpaceSpecial "12M 30S". Each part gets a leading zero
  // below 10; minutes of 100 and more are printed in full. Negative parts (a
  // countdown read a frame late) show as 0.
  static std::string FormatTime(int minute, int second, bool isSpaceSpecial);
};

}  // namespace game
