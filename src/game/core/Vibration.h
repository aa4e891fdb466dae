#pragma once
// Device vibration for the game: requests go to the platform's vibration
// service (PlatformServices::vibration); without one installed they do
// nothing.
namespace game {

class Vibration {
 public:
  // Vibrates for `milliseconds`; zero or less does nothing.
  static void Vibrate(long milliseconds);
};

}  // namespace game
