#pragma once
// Game clock. Game time is scaled by timeScale (0 pauses, 0.05 is slow
// motion); unscaled and real time are not. Headless runs step a fixed frame
// time, so real time there is the sum of unscaled frame times.

namespace eng {

struct Clock {
  float timeScale = 1.f;
  float deltaTime = 0.f;               // scaled seconds of this frame (fixedDeltaTime inside FixedUpdate)
  float unscaledDeltaTime = 0.f;       // real seconds of this frame
  float fixedDeltaTime = 0.02f;        // game seconds per physics step
  float maximumDeltaTime = 1.f / 3.f;  // longest frame the simulation catches up on
  double time = 0;                     // game seconds since start
  double unscaledTime = 0;
  double fixedTime = 0;
  double realtimeSinceStartup = 0;
  long long frameCount = 0;
  bool inFixedTimeStep = false;
  double frameDeltaScaled = 0;  // this frame's scaled delta, kept while FixedUpdate overrides deltaTime
};

// Static front over the current engine's clock.
class Time {
 public:
  static float timeScale();
  static void SetTimeScale(float s);
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float s);
  static double time();
  static double unscaledTime();
  static double fixedTime();
  static double realtimeSinceStartup();
  static long long frameCount();
};

}  // namespace eng
