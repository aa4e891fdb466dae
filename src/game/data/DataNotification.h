#pragma once
// Texts of the local reminders, by kind.
#include <map>
#include <string>
#include <vector>

namespace game {

enum class TypeNoti { None = 0, Spin = 1, Open_App = 2 };

struct DataNoti {
  std::vector<std::string> ListTitles;
  std::vector<std::string> ListContents;
};

struct DataNotification {
  std::map<TypeNoti, DataNoti> DictDataNoti;
};

}  // namespace game
