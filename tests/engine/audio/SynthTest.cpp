// The synthesis blocks: repeatable noise, an accurate sine table, notes
// added where asked (wrapping for loops), normalizing, and the clip cache.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Synth.h"

namespace {

using namespace eng::synth;

TEST(SynthBlocks, NoiseIsRepeatableBoundedAndSeeded) {
  Noise a(7), b(7), c(8);
  int differ = 0;
  for (int i = 0; i < 1000; ++i) {
    const float x = a();
    EXPECT_EQ(x, b());
    EXPECT_GE(x, -1.f);
    EXPECT_LE(x, 1.f);
    differ += x != c();
  }
  EXPECT_GT(differ, 990);
}

TEST(SynthBlocks, TableSineFollowsSine) {
  for (float phase = 0.f; phase < 1.f; phase += 0.0137f)
    EXPECT_NEAR(TableSine(phase), std::sin(kTwoPi * phase), 1e-5f) << phase;
  Osc o;  // one cycle of a 441 Hz sine is 100 samples
  for (int i = 0; i < 100; ++i) o.Sine(441.f);
  const float phase = o.Step(0.f);  // back at the start, give or take rounding either side
  EXPECT_NEAR(std::min(phase, 1.f - phase), 0.f, 1e-3f);
}

TEST(SynthBlocks, AddPlacesPansAndWraps) {
  const auto one = [](float) { return 1.f; };
  struct Case {
    const char* what;
    int channels;
    float start, length, pan;
    bool wrap;
    std::vector<float> expected;  // 4 frames at 1 / kRate seconds each
  } cases[] = {
      {"mono at frame 1", 1, 1.f / kRate, 2.f / kRate, 0.f, false, {0, 1, 1, 0}},
      {"mono cut at the end", 1, 3.f / kRate, 3.f / kRate, 0.f, false, {0, 0, 0, 1}},
      {"mono wrapped to the start", 1, 3.f / kRate, 3.f / kRate, 0.f, true, {1, 1, 0, 1}},
      {"stereo hard left", 2, 0.f, 1.f / kRate, -1.f, false, {1, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<float> buf(c.expected.size(), 0.f);
    Add(buf, c.channels, c.start, c.length, c.pan, c.wrap, one);
    for (size_t i = 0; i < buf.size(); ++i) EXPECT_NEAR(buf[i], c.expected[i], 1e-6f) << c.what << " sample " << i;
  }
}

TEST(SynthBlocks, FinishScalesToThePeakAndKeepsSilence) {
  auto clip = Finish("loud", 1, {0.1f, -2.f, 1.f}, 0.5f);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "loud");
  EXPECT_FLOAT_EQ(clip->Peak(), 0.5f);
  EXPECT_FLOAT_EQ(clip->data()[2], 0.25f);
  auto silent = Finish("silent", 2, {0.f, 0.f});
  ASSERT_NE(silent, nullptr);
  EXPECT_EQ(silent->Peak(), 0.f);
}

TEST(SynthBlocks, CachedMakesOncePerIdAndSeed) {
  int made = 0;
  auto make = [&] {
    ++made;
    return Finish("c", 1, {1.f});
  };
  const int id = 9001;  // ids are the caller's; this one no recipe uses
  auto a = Cached(id, 1, make);
  EXPECT_EQ(Cached(id, 1, make), a);
  EXPECT_NE(Cached(id, 2, make), a);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(Cached(id + 1, 1, [] { return eng::AudioClipPtr(); }), nullptr);
  EXPECT_NE(Cached(id + 1, 1, make), nullptr) << "a failed make is not cached";
}

}  // namespace
