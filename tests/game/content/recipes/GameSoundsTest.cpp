// Every sound of the game is audible, well-formed, repeatable and unlike the others.
#include <gtest/gtest.h>

#include <cmath>

#include "game/content/recipes/GameSounds.h"

namespace {

using game::content::GameSound;
using game::content::GameSounds;

// A coarse fingerprint: length, brightness (zero crossings per second) and
// the loudness envelope over 16 slices.
struct Print {
  float seconds = 0.f;
  float crossings = 0.f;
  float envelope[16] = {};
};

Print Fingerprint(const eng::AudioClip& c) {
  Print p;
  p.seconds = c.length();
  const int n = c.frames(), ch = c.channels();
  int zc = 0;
  for (int i = 1; i < n; ++i) zc += (c.data()[(i - 1) * ch] < 0.f) != (c.data()[i * ch] < 0.f);
  p.crossings = zc / p.seconds;
  for (int s = 0; s < 16; ++s) {
    double sum = 0;
    const int a = n * s / 16, b = n * (s + 1) / 16;
    for (int i = a * ch; i < b * ch; ++i) sum += c.data()[i] * c.data()[i];
    p.envelope[s] = static_cast<float>(std::sqrt(sum / std::max(1, (b - a) * ch)));
  }
  return p;
}

float EnvelopeCorrelation(const Print& a, const Print& b) {
  float ma = 0, mb = 0;
  for (int i = 0; i < 16; ++i) ma += a.envelope[i] / 16, mb += b.envelope[i] / 16;
  float num = 0, da = 0, db = 0;
  for (int i = 0; i < 16; ++i) {
    num += (a.envelope[i] - ma) * (b.envelope[i] - mb);
    da += (a.envelope[i] - ma) * (a.envelope[i] - ma);
    db += (b.envelope[i] - mb) * (b.envelope[i] - mb);
  }
  return da > 0 && db > 0 ? num / std::sqrt(da * db) : 1.f;
}

bool Distinct(const Print& a, const Print& b) {
  const float lengthRatio = std::max(a.seconds, b.seconds) / std::min(a.seconds, b.seconds);
  const float brightRatio = std::max(a.crossings, b.crossings) / std::max(1.f, std::min(a.crossings, b.crossings));
  return lengthRatio > 1.05f || brightRatio > 1.2f || EnvelopeCorrelation(a, b) < 0.9f;
}

class GameSoundClips : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (int i = 0; i < GameSounds::kCount; ++i) clips.push_back(GameSounds::Make(static_cast<GameSound>(i)));
  }
  static void TearDownTestSuite() { clips.clear(); }
  static inline std::vector<eng::AudioClipPtr> clips;
};

TEST_F(GameSoundClips, AreAudibleAndWellFormed) {
  for (int i = 0; i < GameSounds::kCount; ++i) {
    const auto s = static_cast<GameSound>(i);
    const eng::AudioClipPtr& c = clips[static_cast<size_t>(i)];
    ASSERT_NE(c, nullptr) << GameSounds::Name(s);
    EXPECT_EQ(c->name(), GameSounds::Name(s));
    EXPECT_GT(c->Rms(), 0.03f) << GameSounds::Name(s);
    EXPECT_LE(c->Peak(), 1.f) << GameSounds::Name(s);
    EXPECT_GE(c->length(), 0.05f) << GameSounds::Name(s);
    EXPECT_LE(c->length(), GameSounds::IsMusic(s) ? 20.f : 3.5f) << GameSounds::Name(s);
    EXPECT_EQ(c->channels(), GameSounds::IsMusic(s) ? 2 : 1) << GameSounds::Name(s);
    // Sound from start to end: no slice of the music is silent.
    if (GameSounds::IsMusic(s)) {
      const Print p = Fingerprint(*c);
      for (float e : p.envelope) EXPECT_GT(e, 0.02f) << GameSounds::Name(s);
    }
  }
}

TEST_F(GameSoundClips, DifferFromEachOther) {
  std::vector<Print> prints;
  for (const auto& c : clips) prints.push_back(Fingerprint(*c));
  for (int i = 0; i < GameSounds::kCount; ++i)
    for (int j = i + 1; j < GameSounds::kCount; ++j)
      EXPECT_TRUE(Distinct(prints[static_cast<size_t>(i)], prints[static_cast<size_t>(j)]))
          << GameSounds::Name(static_cast<GameSound>(i)) << " vs " << GameSounds::Name(static_cast<GameSound>(j));
}

TEST_F(GameSoundClips, AreRepeatableForASeedAndVaryWithIt) {
  for (GameSound s : {GameSound::RifleShot, GameSound::Explosion, GameSound::BattleMusic1}) {
    const eng::AudioClipPtr& made = clips[static_cast<size_t>(s)];
    EXPECT_EQ(GameSounds::Generate(s, 1)->samples(), made->samples()) << GameSounds::Name(s);
    EXPECT_NE(GameSounds::Generate(s, 2)->samples(), made->samples()) << GameSounds::Name(s);
    EXPECT_EQ(GameSounds::Make(s, 1), made) << "shared, not synthesized again";
    EXPECT_NE(GameSounds::Make(s, 2), made);
  }
}

}  // namespace
