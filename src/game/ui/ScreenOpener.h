#pragma once
// Screens that can be opened straight away by name, for screenshots and for
// people tuning a screen (`shooter --open shop`): each entry opens its
// screen over the lobby as the game would, with nothing over it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class UiController;

struct OpenableScreen {
  std::string name;     // the command line's word
  std::string summary;  // one line for --help
  std::function<void(UiController&)> open;
};

// Every screen that opens by name, in --help order.
const std::vector<OpenableScreen>& OpenableScreens();

// Opens the named screen; false (and nothing opened) for an unknown name.
bool OpenScreen(std::string_view name, UiController& ui);

}  // namespace game
