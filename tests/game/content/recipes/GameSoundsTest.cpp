// Every sound of the game is audible, well-formed, repeatable and unlike the others.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "TempDir.h"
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
  // Stepping by the channel count reads the first channel only. Zero counts as not negative, so
  // 0.2, 0, -0.1 is one crossing.
  for (int i = 1; i < n; ++i) zc += (c.data()[(i - 1) * ch] < 0.f) != (c.data()[i * ch] < 0.f);
  p.crossings = zc / p.seconds;
  for (int s = 0; s < 16; ++s) {
    double sum = 0;
    // Each slice starts where the one before it ended, so no frame is lost to rounding: 100 frames
    // give 0-6, 6-12 and so on up to 93-100.
    const int a = n * s / 16, b = n * (s + 1) / 16;
    for (int i = a * ch; i < b * ch; ++i) sum += c.data()[i] * c.data()[i];
    // A clip of fewer than 16 frames has empty slices; the floor of 1 avoids dividing by zero and
    // gives them loudness 0.
    p.envelope[s] = static_cast<float>(std::sqrt(sum / std::max(1, (b - a) * ch)));
  }
  return p;
}

// Pearson correlation of the two envelopes. Subtracting the means and dividing by the spread
// leaves only the shape, so a clip and a quieter copy of it still give 1.
float EnvelopeCorrelation(const Print& a, const Print& b) {
  float ma = 0, mb = 0;
  for (int i = 0; i < 16; ++i) ma += a.envelope[i] / 16, mb += b.envelope[i] / 16;
  float num = 0, da = 0, db = 0;
  for (int i = 0; i < 16; ++i) {
    num += (a.envelope[i] - ma) * (b.envelope[i] - mb);
    da += (a.envelope[i] - ma) * (a.envelope[i] - ma);
    db += (b.envelope[i] - mb) * (b.envelope[i] - mb);
  }
  // A perfectly flat envelope has no spread to divide by. It returns 1, which Distinct reads as
  // alike, so length or brightness must then tell the clips apart.
  return da > 0 && db > 0 ? num / std::sqrt(da * db) : 1.f;
}

// One clear difference is enough. Lengths of 1.06 s and 1 s give 1.06, over the 1.05 limit; 1300
// and 1000 crossings a second give 1.3, over 1.2.
bool Distinct(const Print& a, const Print& b) {
  const float lengthRatio = std::max(a.seconds, b.seconds) / std::min(a.seconds, b.seconds);
  // The floor of 1 keeps a clip with no crossings from causing a division by zero.
  const float brightRatio = std::max(a.crossings, b.crossings) / std::max(1.f, std::min(a.crossings, b.crossings));
  return lengthRatio > 1.05f || brightRatio > 1.2f || EnvelopeCorrelation(a, b) < 0.9f;
}

// The clips are made once for the suite and shared by its tests, so a test must not change them.
class GameSoundClips : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Pushed in enum order, so a clip's place in the vector equals its GameSound value; the tests
    // index by it.
    for (int i = 0; i < GameSounds::kCount; ++i) clips.push_back(GameSounds::Make(static_cast<GameSound>(i)));
  }
  static void TearDownTestSuite() { clips.clear(); }
  // Static because the suite hooks run without a fixture object; inline lets it be defined inside
  // the class.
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
    // A music loop runs at least 30 s before it comes round again.
    if (GameSounds::IsMusic(s)) {
      EXPECT_GE(c->length(), 30.f) << GameSounds::Name(s);
    }
    EXPECT_LE(c->length(), GameSounds::IsMusic(s) ? 60.f : 3.5f) << GameSounds::Name(s);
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
  // Fingerprints are taken once per clip, so the pair loop below compares small records and does
  // not rescan samples. It starts j at i + 1, which visits each pair once and never sets a clip
  // against itself.
  for (const auto& c : clips) prints.push_back(Fingerprint(*c));
  for (int i = 0; i < GameSounds::kCount; ++i)
    for (int j = i + 1; j < GameSounds::kCount; ++j)
      EXPECT_TRUE(Distinct(prints[static_cast<size_t>(i)], prints[static_cast<size_t>(j)]))
          << GameSounds::Name(static_cast<GameSound>(i)) << " vs " << GameSounds::Name(static_cast<GameSound>(j));
}

TEST_F(GameSoundClips, AreRepeatableForASeedAndVaryWithIt) {
  for (GameSound s : {GameSound::RifleShot, GameSound::Explosion, GameSound::BattleMusic1}) {
    const eng::AudioClipPtr& made = clips[static_cast<size_t>(s)];
    // Generate is compared by samples and Make by pointer: the first must repeat the same values,
    // the second must hand back the same object. As the suite's clips were made without naming a
    // seed, this also fixes the default seed at 1.
    EXPECT_EQ(GameSounds::Generate(s, 1)->samples(), made->samples()) << GameSounds::Name(s);
    EXPECT_NE(GameSounds::Generate(s, 2)->samples(), made->samples()) << GameSounds::Name(s);
    EXPECT_EQ(GameSounds::Make(s, 1), made) << "shared, not synthesized again";
    EXPECT_NE(GameSounds::Make(s, 2), made);
  }
}

}  // namespace

// The samples of every clip the game uses, bit for bit: a faster synthesis
// or a cache must give back exactly what the recipes made. A recipe that is
// meant to change updates its line here.
//
// Recorded on x86-64. A clip whose recipe sweeps a band-pass (tanf, where glibc's
// last bits differ between the architectures) carries a second hash,
// recorded on ARM64 (scripts/arm64-check prints it); 0 there means ARM64
// makes the same bits. Exact on both, so a change of a recipe fails on both.
TEST(GameSoundSamples, MatchTheRecordedOnes) {
  struct Case {
    GameSound sound;
    uint32_t seed;
    uint64_t hash;
    uint64_t arm64 = 0;
  };
#if defined(__aarch64__)
  constexpr bool kArm64 = true;
#else
  constexpr bool kArm64 = false;
#endif
  const Case cases[] = {
      {GameSound::Click, 1, 8342539999400030865ull},
      {GameSound::Revive, 1, 3184142621460669140ull},
      {GameSound::Reward, 1, 10210151102770955337ull},
      {GameSound::Spin, 1, 12625906436486876493ull},
      {GameSound::PowerUp, 1, 310294877792955642ull},
      {GameSound::MonsterRoar, 2, 7979127143615579882ull},
      {GameSound::Win, 1, 2417550496112779353ull},
      {GameSound::Lose, 1, 12020209954086642705ull},
      {GameSound::LobbyMusic, 1, 8337468328775040289ull},
      {GameSound::BattleMusic1, 1, 17379842001701869584ull},
      {GameSound::BattleMusic2, 1, 15872689657221008046ull},
      {GameSound::BattleMusic3, 1, 800100031833728596ull},
      {GameSound::TimeWarning, 1, 3135300189824837402ull},
      {GameSound::Upgrade, 1, 9317097284311235685ull},
      {GameSound::Explosion, 3, 11229885051631751164ull},
      {GameSound::Explosion, 4, 10009981588867477096ull},
      {GameSound::Coin, 1, 297002301017509457ull},
      {GameSound::Whoosh, 1, 539259307873391638ull, 15950669407230634562ull},
      {GameSound::BuildingCollapse, 1, 10305945260664499820ull},
      {GameSound::Explosion, 5, 14831852777263352912ull},
      {GameSound::MonsterDie, 1, 1360399264885907623ull},
      {GameSound::MonsterInjured, 1, 9134053698950412596ull},
      {GameSound::MonsterRoar, 1, 10907878566290682406ull},
      {GameSound::Footstep, 1, 15099408437401495998ull},
      {GameSound::Footstep, 2, 2495732083099161795ull},
      {GameSound::Footstep, 3, 15398801401518146324ull},
      {GameSound::Reload, 1, 13540048721666911239ull},
      {GameSound::RifleShot, 1, 4074276495773041570ull},
      {GameSound::CannonShot, 1, 4678285299189126732ull},
      {GameSound::BazookaShot, 1, 4344036872116972205ull, 17250723132168060357ull},
      {GameSound::PlasmaShot, 1, 16263172514183877451ull},
      {GameSound::HostageScream, 1, 17245469830008043438ull},
      {GameSound::BodyThud, 1, 8795042642514551285ull},
      {GameSound::Footstep, 7, 5766356159616566892ull},
      {GameSound::Explosion, 1, 4796909464894098168ull},
      {GameSound::Impact, 1, 2912256475340556282ull},
  };
  for (const Case& c : cases) {
    const eng::AudioClipPtr clip = GameSounds::Generate(c.sound, c.seed);
    ASSERT_NE(clip, nullptr);
    uint64_t h = 0xcbf29ce484222325ull;
    for (float s : clip->samples()) {
      uint32_t bits;
      std::memcpy(&bits, &s, sizeof bits);
      for (int k = 0; k < 4; ++k) h = (h ^ ((bits >> (8 * k)) & 0xffu)) * 0x100000001b3ull;
    }
    EXPECT_EQ(h, kArm64 && c.arm64 ? c.arm64 : c.hash) << GameSounds::Name(c.sound) << " seed " << c.seed;
  }
}

// A clip is made on first use, written to the cache folder, read back from
// it by a later run unchanged, and made afresh when the file is damaged.
TEST(GameSoundCache, MakesLazilyAndKeepsTheSamplesExact) {
  TempDir dir;
  GameSounds::SetCacheDir(dir.path.string());
  // The reference comes from Generate, which leaves the cache folder empty, as the check after the
  // Lazy call confirms.
  const std::vector<float> expected = GameSounds::Generate(GameSound::Whoosh, 901)->samples();
  const eng::AudioClipPtr first = GameSounds::Lazy(GameSound::Whoosh, 901);
  ASSERT_NE(first, nullptr);
  // Lazy hands back a clip that has no samples yet. Asking for them below is what makes them and
  // writes the single cache file.
  EXPECT_FALSE(first->ready());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path));
  EXPECT_EQ(first->samples(), expected);
  EXPECT_TRUE(first->ready());
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir.path)) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u);
  // The write time is kept to tell a read from a rewrite, since both would give the same samples.
  const auto written = std::filesystem::last_write_time(files[0]);

  // Read back, not rewritten.
  EXPECT_EQ(GameSounds::Lazy(GameSound::Whoosh, 901)->samples(), expected);
  EXPECT_EQ(std::filesystem::last_write_time(files[0]), written);

  // Damaged: made afresh, still exact, and the file is good again.
  {
    // Opening for both reading and writing keeps the file's contents; opening for output alone
    // would empty it.
    std::fstream f(files[0], std::ios::in | std::ios::out | std::ios::binary);
    // Four bytes are overwritten in place and the length stays the same, so the damage shows only
    // in the contents. The block closes the stream, which puts the bytes on disk before the next
    // Lazy call.
    f.seekp(200);
    f.write("\x01\x02\x03\x04", 4);
  }
  EXPECT_EQ(GameSounds::Lazy(GameSound::Whoosh, 901)->samples(), expected);
  EXPECT_EQ(GameSounds::Lazy(GameSound::Whoosh, 901)->samples(), expected);
  // The cache folder is a static setting, so it is cleared for whatever runs next in the same
  // process.
  GameSounds::SetCacheDir({});
}

// Clips handed to the worker come out with the same samples a play would
// make, whichever thread gets to them first; stopping it mid-queue is safe
// and a later play still makes what was left.
TEST(GameSoundCache, MakesAheadOnAWorker) {
  TempDir dir;
  GameSounds::SetCacheDir(dir.path.string());
  const std::vector<float> whoosh = GameSounds::Generate(GameSound::Whoosh, 902)->samples();
  const std::vector<float> coin = GameSounds::Generate(GameSound::Coin, 902)->samples();
  const eng::AudioClipPtr a = GameSounds::Lazy(GameSound::Whoosh, 902);
  const eng::AudioClipPtr b = GameSounds::Lazy(GameSound::Coin, 902);
  GameSounds::MakeAhead({a, b, nullptr});
  for (int i = 0; i < 2000 && !a->ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(a->ready());
  EXPECT_EQ(a->samples(), whoosh);
  EXPECT_EQ(b->samples(), coin);  // the worker's or this thread's making, never both

  const eng::AudioClipPtr c = GameSounds::Lazy(GameSound::Click, 902);
  GameSounds::MakeAhead({c});
  GameSounds::StopMakingAhead();
  EXPECT_EQ(c->samples(), GameSounds::Generate(GameSound::Click, 902)->samples());
  GameSounds::SetCacheDir({});
}
