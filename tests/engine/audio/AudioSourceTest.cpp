// Audio sources mixed by the mixer, pulled by hand as a headless run does.
// Constant-valued clips make every expected output sample plain arithmetic.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "WorkerWait.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace {

// Checks what audio sources put out by rendering the mixer by hand and comparing samples with sums
// worked out beforehand. Most tests share the fixture's engine and audio system: a source gets a
// clip, is told to play, and is heard once a block is rendered. A render also advances playback,
// so the order and length of the renders decide what later samples and times hold. The last two
// tests let engine frames or an SDL device drive the mixer instead.
eng::AudioClipPtr Constant(float value, float seconds, int channels = 1) {
  const size_t frames = static_cast<size_t>(seconds * eng::AudioClip::kSampleRate);
  return eng::AudioClip::Create("constant", channels,
                                std::vector<float>(frames * static_cast<size_t>(channels), value));
}

class AudioSources : public ::testing::Test {
 protected:
  static eng::AudioSystem::Settings Manual() {
    eng::AudioSystem::Settings s;
    // Off, so that playback moves by the rendered frames alone and sample positions stay exact.
    s.advanceWithoutDevice = false;
    return s;
  }
  eng::AudioSource* NewSource(const char* name = "Speaker") {
    return eng::NewObject(name)->AddComponent<eng::AudioSource>();
  }
  // Renders `frames` and returns the left channel's samples.
  std::vector<float> Left(int frames) {
    // The mixer writes interleaved stereo, two floats per frame, so left samples sit at the even
    // indices.
    std::vector<float> buf(static_cast<size_t>(frames) * 2);
    audio.mixer().Render(buf.data(), frames);
    std::vector<float> left(static_cast<size_t>(frames));
    for (size_t i = 0; i < left.size(); ++i) left[i] = buf[i * 2];
    return left;
  }
  // Renders the whole block and keeps its last sample, which leaves a volume change time to
  // settle. Needs at least one frame, since back() on an empty vector is undefined.
  float LeftAt(int frames) { return Left(frames).back(); }

  eng::Engine engine;
  // Declared after the engine it refers to, so it is built second and destroyed first.
  eng::AudioSystem audio{engine, Manual()};
};

TEST_F(AudioSources, OneShotsLayerOverALoopWithoutCuttingIt) {
  eng::AudioSource* src = NewSource();
  src->SetClip(Constant(0.25f, 0.05f));  // loops many times in what is rendered below
  src->SetLoop(true);
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(LeftAt(4096), 0.25f, 1e-6f);

  const int shotFrames = static_cast<int>(0.1f * eng::AudioClip::kSampleRate);
  src->PlayOneShot(Constant(0.5f, 0.1f));
  src->PlayOneShot(Constant(0.5f, 0.1f), 0.2f);  // two shots at once, the second quieter
  // Renders 2000 frames past the end of the shots, so one buffer shows both the layered part and
  // the loop alone. The second shot adds 0.5 * 0.2 = 0.1, giving 0.85 in all.
  std::vector<float> out = Left(shotFrames + 2000);
  EXPECT_NEAR(out[10], 0.25f + 0.5f + 0.1f, 1e-5f);
  EXPECT_NEAR(out[static_cast<size_t>(shotFrames) - 10], 0.85f, 1e-5f);
  EXPECT_NEAR(out.back(), 0.25f, 1e-6f) << "the loop goes on after the shots";

  // Play restarts the clip but leaves a sounding one-shot alone; Stop ends both.
  src->PlayOneShot(Constant(0.5f, 0.1f));
  src->Play();
  EXPECT_NEAR(LeftAt(100), 0.75f, 1e-5f);
  // 100 frames last well under 0.01 s, so a time this small shows that Play went back to the
  // start.
  EXPECT_LT(src->time(), 0.01f);
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(LeftAt(100), 0.f);
}

TEST_F(AudioSources, VolumeAndMuteScaleEverythingTheSourcePlays) {
  struct Case {
    float volume;
    bool mute;
    float expected;  // loop 0.2 plus one-shot 0.4
  };
  // The sum is 0.2 + 0.4 = 0.6 before scaling, so volume 0.5 gives 0.3. Volume 3 still expects
  // 0.6: values above 1 act as 1.
  const Case cases[] = {
      {1.f, false, 0.6f}, {0.5f, false, 0.3f}, {0.f, false, 0.f}, {1.f, true, 0.f}, {3.f, false, 0.6f}};
  for (const Case& c : cases) {
    eng::AudioSource* src = NewSource();
    src->SetClip(Constant(0.2f, 1.f));
    src->SetLoop(true);
    src->SetVolume(c.volume);
    src->SetMute(c.mute);
    src->Play();
    src->PlayOneShot(Constant(0.4f, 1.f));
    EXPECT_NEAR(LeftAt(256), c.expected, 1e-5f) << c.volume << (c.mute ? " muted" : "");
    // The loop would otherwise sound on and add to the next case's sum.
    eng::DestroyImmediate(src->gameObject());
  }

  // A muted source keeps playing silently; unmuting is audible after one
  // short glide (no click).
  eng::AudioSource* music = NewSource("Music");
  music->SetClip(Constant(0.2f, 2.f));
  music->SetMute(true);
  music->Play();
  Left(eng::AudioClip::kSampleRate / 2);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_NEAR(music->time(), 0.5f, 0.01f);
  music->SetMute(false);
  std::vector<float> glide = Left(1024);
  // Sample 100 must lie strictly between silence and 0.2, which a jump to full level would fail;
  // by the end of the block the glide is over.
  EXPECT_GT(glide[100], 0.f);
  EXPECT_LT(glide[100], 0.2f);
  EXPECT_NEAR(glide.back(), 0.2f, 1e-6f);
  audio.mixer().SetMasterVolume(0.5f);
  EXPECT_NEAR(Left(1024).back(), 0.1f, 1e-6f);
}

TEST_F(AudioSources, StoppedPausedFinishedAndDisabledSourcesAreSilent) {
  eng::AudioSource* src = NewSource();
  src->SetClip(Constant(0.3f, 0.5f));
  EXPECT_EQ(LeftAt(256), 0.f) << "never played";

  src->Play();
  Left(eng::AudioClip::kSampleRate / 10);
  src->Pause();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(LeftAt(2048), 0.f);
  // The 2048 silent frames rendered while paused would move the time by more than the tolerance if
  // they counted.
  EXPECT_NEAR(src->time(), 0.1f, 0.005f) << "a pause holds the position";
  src->UnPause();
  EXPECT_NEAR(LeftAt(256), 0.3f, 1e-6f);

  src->Stop();
  EXPECT_EQ(LeftAt(256), 0.f);

  // A clip without loop ends by itself.
  src->Play();
  std::vector<float> out = Left(eng::AudioClip::kSampleRate);  // 1 s of a 0.5 s clip
  EXPECT_NEAR(out[1000], 0.3f, 1e-6f);
  EXPECT_EQ(out.back(), 0.f);
  // No engine frame runs here, so rendering past the end is enough to make the source report that
  // it stopped.
  EXPECT_FALSE(src->isPlaying());

  // Looping rules out the clip's own end as the reason for the silence after disabling.
  src->SetLoop(true);
  src->Play();
  src->SetEnabled(false);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(LeftAt(256), 0.f);
  src->PlayOneShot(nullptr);  // an empty clip slot plays nothing
  EXPECT_EQ(LeftAt(256), 0.f);

  // Destroyed sources free their voices.
  eng::DestroyImmediate(src->gameObject());
  // Nothing is rendered between the destruction and the count, so the mixer is told to collect by
  // hand.
  audio.mixer().Collect();
  EXPECT_EQ(audio.mixer().activeVoices(), 0);
}

TEST_F(AudioSources, PitchChangesRateAndDurationOfEverythingOnTheSource) {
  // A ramp clip: sample k holds k / 2000, so the output shows the read
  // position (and stays below the bus ceiling).
  std::vector<float> ramp(1000);
  for (size_t k = 0; k < ramp.size(); ++k) ramp[k] = static_cast<float>(k) / 2000.f;
  eng::AudioClipPtr clip = eng::AudioClip::Create("ramp", 1, ramp);
  for (float pitch : {0.5f, 2.f}) {
    eng::AudioSource* src = NewSource();
    src->SetPitch(pitch);
    src->PlayOneShot(clip);
    std::vector<float> out = Left(2500);
    EXPECT_NEAR(out[101], 101 * pitch / 2000.f, 1e-5f) << pitch << ": read between samples";
    const int end = static_cast<int>(1000 / pitch);
    EXPECT_GT(out[static_cast<size_t>(end) - 2], 0.45f) << pitch;
    EXPECT_EQ(out[static_cast<size_t>(end) + 1], 0.f) << pitch << ": ends after 1000 / pitch frames";
    eng::DestroyImmediate(src->gameObject());
  }
}

TEST_F(AudioSources, AFullVoiceTableCutsTheOldestOneShotNotTheMusic) {
  eng::Engine local;
  eng::AudioSystem::Settings s = Manual();
  // Room for the music and two shots, so three of the five shots below have to give way.
  s.maxVoices = 3;
  eng::AudioSystem small(local, s);
  eng::AudioSource* music = eng::NewObject("Music")->AddComponent<eng::AudioSource>();
  music->SetClip(Constant(0.1f, 1.f));
  music->SetLoop(true);
  music->Play();
  eng::AudioSource* fx = eng::NewObject("Fx")->AddComponent<eng::AudioSource>();
  for (int i = 0; i < 5; ++i) fx->PlayOneShot(Constant(0.2f, 1.f));
  EXPECT_EQ(small.mixer().activeVoices(), 3);
  std::vector<float> buf(512);
  small.mixer().Render(buf.data(), 256);
  // Index 500 is the left sample of frame 250. The music is the oldest voice of all; had age alone
  // decided, three shots would remain and the sum would be 0.6.
  EXPECT_NEAR(buf[500], 0.1f + 0.2f + 0.2f, 1e-5f);
}

TEST_F(AudioSources, Int16OutputIsScaledAndLimited) {
  eng::AudioSource* src = NewSource();
  src->SetClip(Constant(0.5f, 1.f, 2));
  src->Play();
  src->PlayOneShot(Constant(0.75f, 1.f));
  std::vector<int16_t> out(512);
  audio.mixer().Render(out.data(), 256);
  EXPECT_NEAR(out[500], std::lround(0.95 * 32767), 1) << "0.5 + 0.75 is held at the bus ceiling";
  src->Stop();
  audio.mixer().Render(out.data(), 256);
  // The limiter lets go over its release time; then a quiet sound is exact.
  std::vector<float> settle(44100 * 2);
  audio.mixer().Render(settle.data(), 44100);
  src->PlayOneShot(Constant(-0.25f, 1.f));
  audio.mixer().Render(out.data(), 256);
  EXPECT_NEAR(out[501], -8192, 1);
}

TEST_F(AudioSources, TheMasterBusLimitsLoudSumsAndLeavesQuietOnesAlone) {
  eng::AudioSource* src = NewSource();
  // Eight loud sounds at once sum to 4.8 times full scale.
  for (int i = 0; i < 8; ++i) src->PlayOneShot(Constant(0.6f, 0.2f));
  std::vector<float> buf(4096 * 2);
  audio.mixer().Render(buf.data(), 4096);
  float peak = 0.f;
  for (float v : buf) peak = std::max(peak, std::abs(v));
  const float ceiling = audio.mixer().bus().ceiling;
  EXPECT_LE(peak, ceiling + 1e-6f) << "no sample past the ceiling, the first one included";
  EXPECT_GT(peak, ceiling - 0.01f) << "held at the ceiling, not silenced";
  EXPECT_LT(audio.mixer().limiterGain(), 0.25f);

  // The sum ends; after the release a quiet sound passes as it is, scaled
  // only by the bus gain.
  src->Stop();
  std::vector<float> settle(44100 * 2);
  audio.mixer().Render(settle.data(), 44100);
  EXPECT_GT(audio.mixer().limiterGain(), 0.99f);
  eng::Mixer::Bus bus = audio.mixer().bus();
  bus.gain = 0.5f;
  audio.mixer().SetBus(bus);
  src->PlayOneShot(Constant(0.5f, 0.2f));
  EXPECT_NEAR(LeftAt(512), 0.25f, 1e-3f);
}

TEST(AudioDevice, HeadlessRunsOpenNoDeviceAndStillEndTheirSounds) {
  eng::Engine engine;
  // Default settings, unlike the fixture's: here engine frames advance the sound, with no Render
  // call. Three frames make 0.05 s, half of the 0.1 s shot.
  eng::AudioSystem audio(engine);
  eng::AudioSource* src = eng::NewObject("Fx")->AddComponent<eng::AudioSource>();
  src->PlayOneShot(Constant(0.5f, 0.1f));
  engine.RunFrames(3);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "no audio subsystem without OpenDevice()";
  engine.RunFrames(5);  // 8 frames of 1/60 s > 0.1 s
  EXPECT_FALSE(src->isPlaying());
}

TEST(AudioDevice, AnOpenDeviceIsFedByTheMixer) {
  // SDL's dummy driver consumes audio on its own thread like a sound card.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  eng::Engine engine;
  eng::AudioSystem audio(engine);
  if (!audio.OpenDevice()) GTEST_SKIP() << "SDL has no dummy audio driver here";
  EXPECT_TRUE(audio.deviceOpen());
  eng::AudioSource* src = eng::NewObject("Music")->AddComponent<eng::AudioSource>();
  src->SetClip(Constant(0.1f, 10.f));
  src->Play();
  // The device's own thread pulls the mix; no frame needs to run.
  EXPECT_TRUE(support::StepUntil([&] { return src->time() >= 0.05f; }, [] {}, "the device playing the clip"));
  audio.CloseDevice();
  EXPECT_FALSE(audio.deviceOpen());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

}  // namespace
