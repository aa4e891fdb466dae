#pragma once
// Device vibration for the game: requests go to the platform's vibration
// service (PlatformServices::vibration); without one installed, a desktop
// stand-in only writes a log line.
namespace game {

class Vibration {
 public:
  // Vibrates for `milliseconds`; zero or less does nothing.
  static void Vibrate(long milliseconds);
};

}  // namespace game
