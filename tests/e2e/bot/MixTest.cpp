// The mixed sound of real play, as the sound card would get it: level 6's
// opening (three special-weapon blasts over the music) and a lost level's
// lose screen never reach full scale.
#include <algorithm>
#include <cmath>

#include "BotFixture.h"
#include "engine/audio/AudioSystem.h"

namespace {

// Share of samples at or above 0.999 of full scale.
double AtFullScale(const std::vector<float>& samples) {
  size_t n = 0;
  for (float v : samples) n += std::abs(v) >= 0.999f;
  return samples.empty() ? 0.0 : static_cast<double>(n) / static_cast<double>(samples.size());
}

double Rms(const std::vector<float>& samples) {
  double sum = 0;
  for (float v : samples) sum += static_cast<double>(v) * v;
  return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

class Mix : public BotGame {
 protected:
  game::bot::RunReport PlayLevelSix(int passiveAttempts) {
    game::bot::BotOptions o;
    o.levelFrom = o.levelTo = 6;
    o.tries = 1;
    o.passiveAttempts = passiveAttempts;
    o.print = [](const std::string&) {};
    return game::bot::PlayLevels(engine, *runtime, o);
  }
  std::vector<float> sound;
};

TEST_F(Mix, LevelSixOpeningStaysBelowFullScale) {
  Start();
  runtime->audio().CaptureTo(&sound);
  const game::bot::RunReport r = PlayLevelSix(0);
  Seconds(3.f);  // on to 8 s and past: the win screen's sounds
  runtime->audio().CaptureTo(nullptr);
  ASSERT_EQ(r.attempts.size(), 1u);
  ASSERT_GE(sound.size(), static_cast<size_t>(8 * 44100 * 2));
  sound.resize(8 * 44100 * 2);
  EXPECT_GT(Rms(sound), 0.05) << "the level is heard";
  EXPECT_LE(AtFullScale(sound), 1e-4);
}

TEST_F(Mix, TheLoseScreenStaysBelowFullScale) {
  Start();
  runtime->audio().CaptureTo(&sound);
  const game::bot::RunReport r = PlayLevelSix(1);  // fires nothing: lost on time
  ASSERT_EQ(r.attempts.size(), 1u);
  ASSERT_FALSE(r.attempts[0].win);
  // The lose screen opens with its jingle over the music.
  sound.erase(sound.begin(), sound.end() - std::min(sound.size(), static_cast<size_t>(2 * 44100 * 2)));
  Seconds(4.f);
  runtime->audio().CaptureTo(nullptr);
  EXPECT_GT(Rms(sound), 0.01) << "the lose screen is heard";
  EXPECT_LE(AtFullScale(sound), 1e-4);
}

}  // namespace
