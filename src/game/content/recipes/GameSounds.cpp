/*
 * Synthesizes the game's effects and music from oscillators, filters and seeded noise, and serves
 * them as lazy clips. Make and Lazy return a clip whose samples are computed on demand by Samples,
 * which reads them from a cache file or calls Generate and writes the result. Generate seeds one
 * noise source and passes it through a single recipe, so the order of draws is part of the sound:
 * adding, removing or moving a draw changes the noise after it. MakeAhead queues clips for a
 * worker thread that asks for their samples early, and the cache directory is shared between
 * threads under a mutex.
 */
#include "game/content/recipes/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>
#include <numbers>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Synth.h"
#include "engine/core/CacheFile.h"
#include "engine/core/Log.h"

namespace game::content {

using eng::AudioClipPtr;
using namespace eng::synth;

namespace {

// ---------------------------------------------------------------- effects

std::vector<float> RifleShot(Noise& rnd) {
  OnePole hp(2500.f), tail(900.f);
  Osc body;
  return Mono(0.45f, [&](float t) {
    // Each noise draw has its own statement, which fixes which filter gets which value: first the
    // crack, then the tail.
    const float crack = hp.High(rnd()) * Decay(t, 0.012f);
    const float thump = body.Sine(50.f + 150.f * Decay(t, 0.02f)) * Decay(t, 0.06f) * 0.8f;
    // A quieter second burst that starts 0.09 s after the shot, like a reflection. The guard keeps
    // the time passed to Decay from going negative.
    const float echo = t > 0.09f ? 0.4f * Decay(t - 0.09f, 0.05f) : 0.f;
    const float rest = tail.Low(rnd()) * (Decay(t, 0.15f) * 0.6f + echo);
    return crack + thump + rest;
  });
}

std::vector<float> CannonShot(Noise& rnd) {
  Osc boom;
  OnePole rumble(150.f), blast(2000.f);
  return Mono(1.4f, [&](float t) {
    // The pitch slides down towards 35 Hz while the level fades more slowly, so the low end
    // outlasts the blast.
    const float b = boom.Sine(35.f + 60.f * Decay(t, 0.08f)) * Decay(t, 0.45f) * Attack(t, 0.003f);
    // One draw per statement: the order of operands is the compiler's choice.
    const float low = rumble.Low(rnd());
    return b + low * Decay(t, 0.6f) * 3.f + blast.Low(rnd()) * Decay(t, 0.05f) * 0.8f;
  });
}

std::vector<float> BazookaShot(Noise& rnd) {
  Osc thump;
  Svf hiss;
  return Mono(1.0f, [&](float t) {
    const float th = thump.Sine(60.f + 80.f * Decay(t, 0.03f)) * Decay(t, 0.12f);
    // The band's centre climbs from 800 to 3000 Hz over 0.8 s and is then held by the min: at 0.4
    // s it is 1900 Hz.
    const float h =
        hiss.Band(rnd(), 800.f + 2200.f * std::min(t / 0.8f, 1.f), 3.f) * Attack(t, 0.02f) * Decay(t, 0.35f) * 2.5f;
    return th + h;
  });
}

// Draws no noise, so the seed does not change the samples.
std::vector<float> PlasmaShot(Noise&) {
  Osc sq, saw, vib;
  OnePole lp(4000.f);
  return Mono(0.5f, [&](float t) {
    const float f = (200.f + 1400.f * Decay(t, 0.08f)) * (1.f + 0.03f * vib.Sine(30.f));
    // The saw runs 0.7% above the square, which makes the two beat against each other: at 200 Hz
    // they are 1.4 Hz apart.
    return lp.Low(sq.Square(f) * 0.6f + saw.Saw(f * 1.007f) * 0.4f) * Decay(t, 0.15f);
  });
}

std::vector<float> Reload(Noise& rnd) {
  // Three metallic clicks with a slide between the first two. The last click ends at 0.42 + 0.12 =
  // 0.54 s, inside the 0.6 s buffer.
  std::vector<float> buf(static_cast<size_t>(0.6f * kRate));
  const float at[3] = {0.f, 0.18f, 0.42f};
  const float ring[3] = {2400.f, 1900.f, 2800.f};
  for (int k = 0; k < 3; ++k) {
    // A fresh filter and oscillator for each click, so no state rings over from the one before.
    OnePole hp(3000.f);
    Osc o;
    Add(buf, 1, at[k], 0.12f, 0.f, false,
        [&](float dt) { return hp.High(rnd()) * Decay(dt, 0.003f) + o.Sine(ring[k]) * Decay(dt, 0.02f) * 0.4f; });
  }
  Svf slide;
  Add(buf, 1, 0.05f, 0.12f, 0.f, false, [&](float dt) {
    // Half a sine period over the 0.12 s length, so the slide starts and ends at zero and adds no
    // click of its own.
    return slide.Band(rnd(), 1500.f, 2.f) * std::sin(std::numbers::pi_v<float> * dt / 0.12f) * 0.5f;
  });
  return buf;
}

std::vector<float> Explosion(Noise& rnd) {
  OnePole body, crackHp(3000.f);
  Osc rumble;
  float crackle = 0.f;
  return Mono(2.2f, [&](float t) {
    // The cutoff is moved for each sample, from about 3200 Hz down towards 200 Hz, so the blast
    // grows duller as it fades.
    body.SetCutoff(200.f + 3000.f * Decay(t, 0.15f));
    const float main = body.Low(rnd()) * Attack(t, 0.005f) * Decay(t, 0.6f) * 2.f;
    const float low = rumble.Sine(40.f + 4.f * rnd()) * Decay(t, 0.8f) * 0.6f;
    // Maps the draw from -1..1 to 0..1 and compares it with a small chance that shrinks over time.
    // Only a hit takes the second draw, for the sign, so the number of draws depends on the seed.
    if (rnd() * 0.5f + 0.5f < 0.003f * Decay(t, 0.5f)) crackle = rnd() > 0.f ? 1.f : -1.f;
    // Lets each crackle die away: at 0.995 per sample it is down to half after about 138 samples.
    // The high-pass below keeps mainly the sharp edge.
    crackle *= 0.995f;
    return main + low + crackHp.High(crackle) * 0.3f;
  });
}

std::vector<float> Impact(Noise& rnd) {
  Osc thud;
  OnePole lp(1500.f);
  return Mono(0.3f, [&](float t) {
    return thud.Sine(60.f + 60.f * Decay(t, 0.02f)) * Decay(t, 0.06f) + lp.Low(rnd()) * Decay(t, 0.03f) * 1.2f;
  });
}

std::vector<float> BodyThud(Noise& rnd) {
  std::vector<float> buf(static_cast<size_t>(0.55f * kRate));
  // The body lands and bounces once, 0.16 s later at 0.35 of the level. The bounce ends at 0.51 s,
  // within the 0.55 s buffer.
  for (int k = 0; k < 2; ++k) {
    Osc o;
    OnePole lp(600.f);
    const float amp = k == 0 ? 1.f : 0.35f;
    Add(buf, 1, k * 0.16f, 0.35f, 0.f, false, [&](float dt) {
      return amp * (o.Sine(45.f + 40.f * Decay(dt, 0.03f)) * Decay(dt, 0.1f) + lp.Low(rnd()) * Decay(dt, 0.05f));
    });
  }
  return buf;
}

std::vector<float> BuildingCollapse(Noise& rnd) {
  std::vector<float> buf(static_cast<size_t>(3.2f * kRate));
  OnePole rumble(120.f), crack(2500.f);
  Add(buf, 1, 0.f, 3.2f, 0.f, false, [&](float t) {
    const float low = rumble.Low(rnd());  // drawn before the crack's noise, on every compiler
    return low * Attack(t, 0.2f) * Decay(t, 1.3f) * 4.f + crack.High(rnd()) * Decay(t, 0.03f);
  });
  // Forty pieces of debris over the rumble. Each takes its four random values in separate
  // statements, then draws noise for its own length, so the pieces depend on one another's order.
  for (int k = 0; k < 40; ++k) {
    const float at = rnd.Uniform(0.05f, 2.5f);
    const float fc = rnd.Uniform(300.f, 3000.f);
    const float tau = rnd.Uniform(0.03f, 0.08f);
    // Pieces that fall later are quieter, in step with the fading rumble.
    const float amp = rnd.Uniform(0.2f, 0.6f) * Decay(at, 1.5f);
    Svf bp;
    // Six time constants are enough for a piece to fade out. The latest and longest one ends at
    // 2.5 + 0.08 * 6 = 2.98 s, before the 3.2 s buffer does.
    Add(buf, 1, at, tau * 6.f, 0.f, false,
        [&](float dt) { return bp.Band(rnd(), fc, 2.f) * amp * Decay(dt, tau) * 3.f; });
  }
  return buf;
}

std::vector<float> Footstep(Noise& rnd) {
  Osc o;
  OnePole lp(250.f), debrisLp(3000.f), debrisHp(400.f);
  return Mono(0.7f, [&](float t) {
    const float stomp = o.Sine(30.f + 40.f * Decay(t, 0.05f)) * Attack(t, 0.004f) * Decay(t, 0.18f);
    const float ground = lp.Low(rnd()) * Decay(t, 0.12f) * 2.f;
    // Low-pass then high-pass leaves noise between about 400 and 3000 Hz, for loose grit over the
    // deep stomp.
    const float debris = debrisHp.High(debrisLp.Low(rnd())) * Decay(t - 0.03f, 0.05f) * 0.25f;
    return stomp + ground + debris;
  });
}

// A voiced growl: two detuned saws through formant band-passes.
template <class Pitch, class Env>
std::vector<float> Voice(Noise& rnd, float seconds, Pitch&& pitch, Env&& env, float f1, float f2, float growlHz,
                         float breath) {
  // The oscillators and filters keep state from sample to sample, so they live outside the lambda.
  // Pitch and env are functions of time in seconds; f1 and f2 are the formant centres in Hz, and
  // breath is the level of the added noise.
  Osc a, b, am;
  Svf form1, form2, air;
  OnePole jitter(6.f);
  return Mono(seconds, [&](float t) {
    // Noise low-passed at 6 Hz wanders slowly but is weak, so it is amplified by 8 first. The
    // result wavers the pitch to keep it from sounding like a machine.
    const float f = pitch(t) * (1.f + 0.04f * jitter.Low(rnd() * 8.f));
    const float src = a.Saw(f) + b.Saw(f * 1.01f);
    // Swings the level between 0.5 and 1.5 at growlHz. Zero switches the growl off and leaves the
    // level at 1.
    const float growl = growlHz > 0.f ? 1.f + 0.5f * am.Sine(growlHz) : 1.f;
    const float v =
        form1.Band(src, f1, 3.f) + 0.6f * form2.Band(src, f2, 4.f) + breath * air.Band(rnd(), f1 * 1.5f, 1.f);
    return v * growl * env(t);
  });
}

std::vector<float> MonsterRoar(Noise& rnd) {
  // The pitch sways between 60 and 110 Hz. The level holds until 1.2 s and then fades over the
  // remaining 0.6 s.
  return Voice(
      rnd, 1.8f, [](float t) { return 85.f + 25.f * std::sin(kTwoPi * 0.7f * t); },
      [](float t) { return Attack(t, 0.15f) * (t < 1.2f ? 1.f : Decay(t - 1.2f, 0.2f)); }, 500.f, 1200.f, 28.f, 0.4f);
}

std::vector<float> MonsterInjured(Noise& rnd) {
  // The pitch falls in a straight line, from 260 Hz to 140 Hz at 0.8 s. A much longer sound would
  // take it below zero.
  return Voice(
      rnd, 0.8f, [](float t) { return 260.f - 150.f * t; }, [](float t) { return Attack(t, 0.02f) * Decay(t, 0.3f); },
      900.f, 1800.f, 0.f, 0.6f);
}

std::vector<float> MonsterDie(Noise& rnd) {
  std::vector<float> buf = Voice(
      rnd, 2.4f, [](float t) { return 30.f + 110.f * Decay(t, 1.2f); },
      [](float t) { return Attack(t, 0.05f) * Decay(t, 0.9f); }, 600.f, 1100.f, 12.f, 0.3f);
  // Uses the same noise source after the voice has finished with it, so a change to the voice's
  // length also changes this thud.
  std::vector<float> thud = BodyThud(rnd);
  // Mixes the thud in 1.6 s into the cry. It ends at 2.15 s of 2.4, and the bound check keeps the
  // write inside the buffer if either length changes.
  for (size_t i = 0; i < thud.size() && i + static_cast<size_t>(1.6f * kRate) < buf.size(); ++i)
    buf[i + static_cast<size_t>(1.6f * kRate)] += thud[i] * 0.8f;
  return buf;
}

std::vector<float> HostageScream(Noise& rnd) {
  Osc vib;
  // The pitch rises from 650 Hz to 900 Hz in the middle of the scream and returns, with 25 Hz of
  // vibrato either way.
  return Voice(
      rnd, 1.1f,
      [&](float t) { return 650.f + 250.f * std::sin(std::numbers::pi_v<float> * t / 1.1f) + 25.f * vib.Sine(7.f); },
      [](float t) { return Attack(t, 0.05f) * (t < 0.8f ? 1.f : Decay(t - 0.8f, 0.1f)); }, 1000.f, 2400.f, 0.f, 0.1f);
}

// ---------------------------------------------------------------- interface

std::vector<float> Click(Noise& rnd) {
  Osc o;
  OnePole hp(4000.f);
  return Mono(0.07f,
              [&](float t) { return o.Sine(1500.f) * Decay(t, 0.012f) + hp.High(rnd()) * Decay(t, 0.002f) * 0.6f; });
}

std::vector<float> Reward(Noise&) {
  std::vector<float> buf(static_cast<size_t>(1.0f * kRate));
  const float notes[] = {3, 7, 10, 15};  // C5 E5 G5 C6
  // Note counts semitones from A4, so 3 is C5. The bells start 0.09 s apart, the last at 0.27 s,
  // and ring over each other.
  for (int i = 0; i < 4; ++i) Bell(buf, 1, i * 0.09f, Note(notes[i]), 1.f, 0.25f);
  return buf;
}

std::vector<float> Coin(Noise&) {
  Osc o;
  OnePole lp(5000.f);
  return Mono(0.45f, [&](float t) {
    // One oscillator plays both notes. It is only told the frequency and keeps its own phase, so
    // the jump at 0.07 s does not break the wave.
    const float f = t < 0.07f ? Note(14) : Note(19);  // B5 then E6
    const float env = t < 0.07f ? 1.f : Decay(t - 0.07f, 0.12f);
    return lp.Low(o.Square(f)) * env * 0.5f;
  });
}

std::vector<float> Whoosh(Noise& rnd) {
  Svf bp;
  const float len = 0.7f;
  return Mono(len, [&](float t) {
    // Rises from 0 to 1 at the middle and back. It drives both the band's centre (300 to 2100 Hz
    // and back) and, squared, the loudness, so the sound is brightest when loudest.
    const float bell = std::sin(std::numbers::pi_v<float> * t / len);
    return bp.Band(rnd(), 300.f + 1800.f * bell, 2.f) * bell * bell;
  });
}

std::vector<float> Win(Noise&) {
  std::vector<float> buf(static_cast<size_t>(1.7f * kRate));
  const float run[] = {-2, 3, 7, 10};  // G4 C5 E5 G5
  for (int i = 0; i < 4; ++i) Bell(buf, 1, i * 0.12f, Note(run[i]), 0.8f, 0.2f);
  // The closing chord enters at 0.5 s, after the last bell of the run at 0.36 s, and its 1.2 s
  // fill the 1.7 s buffer exactly.
  for (float n : {3.f, 7.f, 10.f, 15.f}) {
    Osc o;
    OnePole lp(2500.f);
    const float hz = Note(n);
    // Captures by value and is mutable, so the lambda advances its own copy of the oscillator and
    // filter.
    Add(buf, 1, 0.5f, 1.2f, 0.f, false,
        [=](float dt) mutable { return lp.Low(o.Square(hz)) * 0.25f * Attack(dt, 0.01f) * Decay(dt, 0.5f); });
  }
  return buf;
}

std::vector<float> Lose(Noise&) {
  std::vector<float> buf(static_cast<size_t>(1.9f * kRate));
  const float notes[] = {-2, -3, -4, -5};  // G4 F#4 F4 E4
  for (int i = 0; i < 4; ++i) {
    Osc o, vib;
    OnePole lp(1200.f);
    // Notes start 0.35 s apart, so the first three leave a gap of 0.02 s. The last runs from 1.05
    // s to 1.85 s of the 1.9 s buffer and is the one with vibrato.
    const float len = i == 3 ? 0.8f : 0.33f;
    const float hz = Note(notes[i]);
    const bool last = i == 3;
    Add(buf, 1, i * 0.35f, len, 0.f, false, [=](float dt) mutable {
      const float f = hz * (last ? 1.f + 0.02f * vib.Sine(5.f) : 1.f);
      // Holds the level, then fades during the last 0.08 s so that the note does not stop with a
      // click: a 0.33 s note starts fading at 0.25 s.
      return lp.Low(o.Saw(f)) * Attack(dt, 0.02f) * (dt < len - 0.08f ? 1.f : Decay(dt - (len - 0.08f), 0.03f));
    });
  }
  return buf;
}

std::vector<float> Spin(Noise& rnd) {
  std::vector<float> buf(static_cast<size_t>(1.6f * kRate));
  float t = 0.f, gap = 0.04f;
  // Ticks at 0, 0.04, 0.083 s and so on, each gap 8% longer than the last, which gives 18 ticks.
  // Stopping before 1.45 s leaves room for the final 0.03 s tick.
  while (t < 1.45f) {
    Osc o;
    OnePole hp(5000.f);
    Add(buf, 1, t, 0.03f, 0.f, false,
        [&](float dt) { return o.Sine(3000.f) * Decay(dt, 0.006f) * 0.6f + hp.High(rnd()) * Decay(dt, 0.002f); });
    t += gap;
    gap *= 1.08f;  // the wheel slows down
  }
  return buf;
}

std::vector<float> Upgrade(Noise& rnd) {
  std::vector<float> buf(static_cast<size_t>(0.8f * kRate));
  Osc sweep;
  // Rises two octaves at a steady musical rate: 300 Hz at the start, 600 Hz at 0.25 s, 1200 Hz at
  // 0.5 s.
  Add(buf, 1, 0.f, 0.5f, 0.f, false,
      [&](float t) { return sweep.Triangle(300.f * std::pow(4.f, t / 0.5f)) * Attack(t, 0.01f) * Decay(t, 0.3f); });
  for (int k = 0; k < 10; ++k) {
    // Drawn in a fixed order (as arguments, the order was the compiler's:
    // x86-64 and ARM64 builds rang different bells).
    const float hz = rnd.Uniform(2000.f, 4000.f);
    const float at = rnd.Uniform(0.3f, 0.65f);
    Bell(buf, 1, at, hz, 0.25f, 0.04f);
  }
  return buf;
}

std::vector<float> Revive(Noise&) {
  std::vector<float> buf(static_cast<size_t>(1.2f * kRate));
  const float notes[] = {-9, -5, -2, 3, 7, 10};  // C4 E4 G4 C5 E5 G5
  for (int i = 0; i < 6; ++i) {
    Osc o, trem;
    const float hz = Note(notes[i]);
    // Each note is shorter by the time it starts late, so all six end together at the end of the
    // 1.2 s buffer.
    Add(buf, 1, i * 0.07f, 1.2f - i * 0.07f, 0.f, false, [=](float dt) mutable {
      return o.Triangle(hz) * (0.8f + 0.2f * trem.Sine(9.f)) * Attack(dt, 0.01f) * Decay(dt, 0.4f) * 0.4f;
    });
  }
  return buf;
}

std::vector<float> TimeWarning(Noise&) {
  std::vector<float> buf(static_cast<size_t>(1.0f * kRate));
  for (int k = 0; k < 3; ++k) {
    Osc o;
    OnePole lp(3000.f);
    // Each beep holds for 0.1 s and uses the last 0.02 s to fade. The third ends at 0.72 s, and
    // the rest of the buffer stays silent.
    Add(buf, 1, k * 0.3f, 0.12f, 0.f, false,
        [&](float dt) { return lp.Low(o.Square(880.f)) * (dt < 0.1f ? 1.f : Decay(dt - 0.1f, 0.005f)) * 0.5f; });
  }
  return buf;
}

std::vector<float> PowerUp(Noise&) {
  std::vector<float> buf(static_cast<size_t>(0.55f * kRate));
  const float steps[] = {3, 5, 7, 10, 12, 15, 17, 19};  // pentatonic up from C5
  for (int i = 0; i < 8; ++i) {
    Osc o;
    const float hz = Note(steps[i]);
    // Notes last 0.12 s but start every 0.05 s, so neighbours overlap into one quick run. The last
    // ends at 0.47 s.
    Add(buf, 1, i * 0.05f, 0.12f, 0.f, false, [=](float dt) mutable { return o.Square(hz) * 0.3f * Decay(dt, 0.04f); });
  }
  return buf;
}

// ---------------------------------------------------------------- music

struct Song {
  float bpm;
  int key;                 // semitones from A4 of the tonic
  const int (*chords)[3];  // four chords, semitones from the tonic
  bool minor;
};

// Takes no noise, unlike Hat and Snare, so adding or dropping a kick leaves the later noise draws
// as they were.
void Kick(std::vector<float>& buf, float at, float amp) {
  Osc o;
  Add(buf, 2, at, 0.3f, 0.f, true,
      [=](float dt) mutable { return amp * o.Sine(50.f + 100.f * Decay(dt, 0.03f)) * Decay(dt, 0.12f); });
}

void Hat(std::vector<float>& buf, Noise& rnd, float at, float amp, float pan) {
  OnePole hp(7000.f);
  Add(buf, 2, at, 0.08f, pan, true, [&, amp](float dt) { return amp * hp.High(rnd()) * Decay(dt, 0.015f); });
}

void Snare(std::vector<float>& buf, Noise& rnd, float at, float amp) {
  Svf bp;
  Osc tone;
  Add(buf, 2, at, 0.25f, 0.1f, true, [&, amp](float dt) {
    return amp * (bp.Band(rnd(), 1800.f, 0.8f) * Decay(dt, 0.06f) * 1.5f + tone.Sine(190.f) * Decay(dt, 0.04f) * 0.5f);
  });
}

// Plays one pitched note into a stereo buffer. Times are in seconds, attack and tau shape the
// level, and wave picks the timbre below; a value outside 0 to 2 gives a square wave.
void Tone(std::vector<float>& buf, float at, float len, float hz, float amp, float pan, int wave, float cutoff,
          float attack, float tau) {
  Osc o, o2;
  OnePole lp(cutoff);
  Fall fall(tau);
  // The extra 0.05 s is room for the release after len; without it the note would be cut off at
  // full level.
  Add(buf, 2, at, len + 0.05f, pan, true, [=](float dt) mutable {
    float s = 0.f;
    switch (wave) {
      case 0: s = o.Sine(hz); break;
      // The second wave adds body an octave below; in the next case it is 0.5% sharp and thickens
      // the sound.
      case 1: s = o.Triangle(hz) * 0.7f + o2.Sine(hz * 0.5f) * 0.3f; break;
      case 2: s = o.Saw(hz) * 0.6f + o2.Saw(hz * 1.005f) * 0.4f; break;
      default: s = o.Square(hz); break;
    }
    const float release = dt < len ? 1.f : Decay(dt - len, 0.015f);
    // fall() takes no time and steps its own decay, so it must be called exactly once per sample.
    return amp * lp.Low(s) * Attack(dt, attack) * fall() * release;
  });
}

std::vector<float> LobbyMusic(Noise& rnd) {
  // C maj7, A min7, F maj7, G6 at 96 bpm: the four chords four times over,
  // 40 s before the loop comes round, each pass its own (a walking bass, a
  // drumless break, a busier close) with seeded bells throughout.
  const float beat = 60.f / 96.f;
  const int bars = 16;
  // The frame count is cut to a whole number before it is doubled, so the buffer always holds
  // complete left and right pairs. Here 16 bars of 4 beats at 0.625 s make 40 s.
  std::vector<float> buf(static_cast<size_t>(bars * 4 * beat * kRate) * 2);
  const int chords[4][4] = {{3, 7, 10, 14}, {0, 3, 7, 10}, {-4, 0, 3, 7}, {-2, 2, 5, 7}};
  const int bass[4] = {-21, -24, -28, -26};
  const int scale[5] = {3, 5, 7, 10, 12};  // C major pentatonic, C5 up
  for (int bar = 0; bar < bars; ++bar) {
    const float t0 = bar * 4 * beat;
    const int c = bar % 4, pass = bar / 4;
    // Chord tones are played an octave below the table. They last 2.4 s of a 2.5 s bar, so the
    // release ends before the next chord starts.
    for (int n : chords[c])
      Tone(buf, t0, 4 * beat - 0.1f, Note(static_cast<float>(n - 12)), 0.12f, 0.f, 1, 1800.f, 0.4f, 3.f);
    Tone(buf, t0, 1.8f * beat, Note(static_cast<float>(bass[c])), 0.5f, 0.f, 0, 400.f, 0.01f, 1.f);
    // The second pass walks up to the fifth; the others repeat the root.
    const int second = bass[c] + (pass == 1 ? 7 : 0);
    Tone(buf, t0 + 2 * beat, 1.8f * beat, Note(static_cast<float>(second)), 0.4f, 0.f, 0, 400.f, 0.01f, 1.f);
    // The chance of a bell on each eighth note: sparse in the break, dense in the last pass.
    const float bells = pass == 2 ? 0.3f : pass == 3 ? 0.6f : 0.45f;
    for (int e = 0; e < 8; ++e) {
      if (pass != 2) Hat(buf, rnd, t0 + e * beat * 0.5f, e % 2 ? 0.06f : 0.1f, 0.5f);
      if (rnd.Uniform(0.f, 1.f) < bells) {
        // The upper limit of 4.99 keeps the truncated index within 0 to 4, the bounds of scale.
        const int idx = static_cast<int>(rnd.Uniform(0.f, 4.99f));
        // The last pass rings an octave higher, and the bells change sides from one pass to the
        // next.
        Bell(buf, 2, t0 + e * beat * 0.5f, Note(static_cast<float>(scale[idx] + (pass == 3 ? 12 : 0))), 0.18f, 0.3f,
             pass % 2 ? 0.4f : -0.4f, true);
      }
    }
    if (pass == 2) continue;  // the break: no kick
    Kick(buf, t0, 0.35f);
    Kick(buf, t0 + 2.5f * beat, 0.25f);
  }
  return buf;
}

std::vector<float> BattleMusic(Noise& rnd, float bpm, int key) {
  // i - VI - III - VII in a minor key, five passes of four bars (at least
  // 32 s before the loop comes round): two full, a break on kick and bass,
  // a lift with the lead an octave up, and a full close.
  const float beat = 60.f / bpm;
  const int bars = 20;
  // The tempo sets the length: 80 beats last 32 s at 150 bpm and about 34.3 s at 140. Doubling
  // after the cut keeps whole stereo frames.
  std::vector<float> buf(static_cast<size_t>(bars * 4 * beat * kRate) * 2);
  const int roots[4] = {0, -4, 3, -2};
  const int scale[5] = {0, 3, 5, 7, 10};  // minor pentatonic
  for (int bar = 0; bar < bars; ++bar) {
    const float t0 = bar * 4 * beat;
    const int c = bar % 4, pass = bar / 4;
    const bool brk = pass == 2, lift = pass == 3;
    for (int b = 0; b < 4; ++b) {
      // The break keeps the kick on the first and third beats only, and drops the snare.
      if (!brk || b % 2 == 0) Kick(buf, t0 + b * beat, 0.9f);
      if (b % 2 == 1 && !brk) Snare(buf, rnd, t0 + b * beat, 0.6f);
    }
    for (int e = 0; e < 8; ++e) {
      if (!brk) Hat(buf, rnd, t0 + e * beat * 0.5f, e % 2 ? 0.12f : 0.2f, 0.4f);
      // The bass plays two octaves below the chord's root and jumps up one octave on the fourth
      // and eighth of the eighth notes. With key 0, the first bar has A2 and A3.
      const float bassHz = Note(static_cast<float>(key + roots[c] - 24 + (e % 4 == 3 ? 12 : 0)));
      Tone(buf, t0 + e * beat * 0.5f, beat * 0.4f, bassHz, 0.45f, 0.f, 2, 600.f, 0.005f, 0.3f);
    }
    // Lead: a seeded phrase of eighths and rests, each fourth bar resolving;
    // silent in the break.
    if (brk) continue;
    for (int e = 0; e < 8; ++e) {
      // About a third of the eighths are rests, except the last one of the fourth bar, which
      // always sounds. The draw comes first in the condition, so it is taken even then.
      if (rnd.Uniform(0.f, 1.f) < 0.35f && !(c == 3 && e == 7)) continue;
      int deg = static_cast<int>(rnd.Uniform(0.f, 4.99f));
      // Ends the phrase on the tonic. The drawn degree is replaced after the draw, not skipped, so
      // the noise sequence stays the same.
      if (c == 3 && e >= 6) deg = 0;
      const float hz = Note(static_cast<float>(key + scale[deg] + (lift ? 12 : 0)));
      Tone(buf, t0 + e * beat * 0.5f, beat * 0.42f, hz, 0.22f, -0.35f, 3, 2800.f, 0.005f, 0.5f);
    }
  }
  return buf;
}

}  // namespace

const char* GameSounds::Name(GameSound s) {
  // Indexed by the enum's value, so the order must follow GameSound. The names also go into the
  // cache key: renaming a sound makes its old cache file go unused.
  static const char* kNames[kCount] = {"RifleShot",    "CannonShot",    "BazookaShot",
                                       "PlasmaShot",   "Reload",        "Explosion",
                                       "Impact",       "BodyThud",      "BuildingCollapse",
                                       "Footstep",     "MonsterRoar",   "MonsterInjured",
                                       "MonsterDie",   "HostageScream", "Click",
                                       "Reward",       "Coin",          "Whoosh",
                                       "Win",          "Lose",          "Spin",
                                       "Upgrade",      "Revive",        "TimeWarning",
                                       "PowerUp",      "LobbyMusic",    "BattleMusic1",
                                       "BattleMusic2", "BattleMusic3"};
  const int i = static_cast<int>(s);
  return i >= 0 && i < kCount ? kNames[i] : "Unknown";
}

namespace {

// Guards cacheDir, which the worker reads in Samples while another thread may be setting it.
// CacheDir returns a copy, so the lock is not held during file access.
std::mutex cacheDirMu;
std::string cacheDir;

std::string CacheDir() {
  std::lock_guard lock(cacheDirMu);
  return cacheDir;
}

// What the samples are made from: the recipes and synthesis blocks (a hash
// of their source, from the build), the sound and the seed.
uint64_t CacheKey(GameSound s, uint32_t seed) {
  eng::Fnv64 f;
  f.Add(SHOOTER_SOUND_RECIPES_HASH);
  f.Add(GameSounds::Name(s));
  f.AddValue(seed);
  f.AddValue(static_cast<uint32_t>(sizeof(float)));
  return f.value();
}

std::vector<float> Samples(GameSound s, uint32_t seed) {
  const std::string dir = CacheDir();
  // Must agree with the channel count Generate passes to Finish, since it decides how the cached
  // bytes are divided into frames.
  const int channels = GameSounds::IsMusic(s) ? 2 : 1;
  const uint64_t key = CacheKey(s, seed);
  const std::string what = eng::Str("sound ", GameSounds::Name(s), " seed ", seed);
  if (auto bytes = eng::CacheFile::Read(dir, key, ".pcm", what)) {
    // A cached file must hold whole frames, 4 bytes each for mono and 8 for stereo: 12 bytes pass
    // as mono but not as stereo. An empty file is refused too, and the sound is made again.
    if (bytes->size() % (sizeof(float) * static_cast<size_t>(channels)) == 0 && !bytes->empty()) {
      std::vector<float> out(bytes->size() / sizeof(float));
      std::memcpy(out.data(), bytes->data(), bytes->size());
      return out;
    }
    eng::Log::Warning(eng::Str("cache of ", what, " is not whole frames; making it afresh"));
  }
  const AudioClipPtr clip = GameSounds::Generate(s, seed);
  // Nothing is written to the cache when there is no clip, so a failure is not remembered.
  if (!clip) return {};
  std::vector<float> out = clip->samples();
  eng::CacheFile::Write(dir, key, ".pcm",
                        std::span(reinterpret_cast<const uint8_t*>(out.data()), out.size() * sizeof(float)), what);
  return out;
}

}  // namespace

namespace {

// The worker behind MakeAhead: runs while it has clips queued.
class AheadMaker {
 public:
  // Waits for the worker, because destroying a std::thread that is still joinable ends the
  // program.
  ~AheadMaker() { Stop(); }
  void Add(std::vector<AudioClipPtr> clips) {
    std::lock_guard lock(mu_);
    for (AudioClipPtr& c : clips)
      if (c && !c->ready()) queue_.push_back(std::move(c));
    // A worker that is still running takes the new clips from the queue itself, so at most one is
    // started.
    if (queue_.empty() || running_) return;
    // Joining with mu_ held cannot deadlock: the worker clears running_ under this mutex and does
    // not take it again afterwards. The join is needed because assigning over a joinable
    // std::thread ends the program.
    if (thread_.joinable()) thread_.join();  // the last run's worker, finished
    // Clears an earlier Stop, or the new worker would quit at its first check.
    stop_ = false;
    running_ = true;
    thread_ = std::thread([this] { Run(); });
  }
  void Stop() {
    std::thread t;
    {
      std::lock_guard lock(mu_);
      stop_ = true;
      queue_.clear();
      // The thread is moved out and joined after the lock is released, because the worker needs
      // mu_ to see stop_. Queued clips are dropped, but one already being made is finished first.
      t = std::move(thread_);
    }
    if (t.joinable()) t.join();
  }

 private:
  void Run() {
    for (;;) {
      AudioClipPtr clip;
      {
        std::lock_guard lock(mu_);
        if (stop_ || queue_.empty()) {
          // Set under the same lock as the check for an empty queue, so Add cannot slip a clip in
          // between and believe a worker is still there to take it.
          running_ = false;
          return;
        }
        clip = std::move(queue_.front());
        queue_.pop_front();
      }
      // Asking for the samples is what makes them; the result stays with the clip. It runs without
      // the lock, so Add and Stop are not held up by a long piece of music.
      clip->samples();
    }
  }
  // Guards all the members below.
  std::mutex mu_;
  std::deque<AudioClipPtr> queue_;
  std::thread thread_;
  bool running_ = false;
  bool stop_ = false;
};

AheadMaker& Ahead() {
  // Created on first use and destroyed at program exit, which stops and joins the worker.
  static AheadMaker maker;
  return maker;
}

}  // namespace

void GameSounds::MakeAhead(std::vector<AudioClipPtr> clips) { Ahead().Add(std::move(clips)); }

void GameSounds::StopMakingAhead() { Ahead().Stop(); }

void GameSounds::SetCacheDir(std::string dir) {
  // Applies to samples made from now on; clips that already have theirs are unaffected.
  std::lock_guard lock(cacheDirMu);
  cacheDir = std::move(dir);
}

AudioClipPtr GameSounds::Make(GameSound s, uint32_t seed) {
  // Count and values outside the enum give null, which AheadMaker::Add skips.
  if (static_cast<int>(s) < 0 || static_cast<int>(s) >= kCount) return nullptr;
  return eng::synth::Cached(static_cast<int>(s), seed, [s, seed] { return Lazy(s, seed); });
}

AudioClipPtr GameSounds::Lazy(GameSound s, uint32_t seed) {
  if (static_cast<int>(s) < 0 || static_cast<int>(s) >= kCount) return nullptr;
  // The channel count given here must match the samples that come back later, so a new music track
  // has to be covered by IsMusic as well as by Generate.
  return eng::AudioClip::CreateLazy(Name(s), IsMusic(s) ? 2 : 1, [s, seed] { return Samples(s, seed); });
}

AudioClipPtr GameSounds::Generate(GameSound s, uint32_t seed) {
  // Spreads the sounds apart so that two of them with the same seed draw different noise.
  // Explosion, at index 5, with seed 3 starts from 3 + 5 * 7919 = 39598. Unsigned arithmetic makes
  // overflow wrap harmlessly.
  Noise rnd(seed + static_cast<uint32_t>(s) * 7919u);
  const char* name = Name(s);
  switch (s) {
    case GameSound::RifleShot: return Finish(name, 1, RifleShot(rnd));
    case GameSound::CannonShot: return Finish(name, 1, CannonShot(rnd));
    case GameSound::BazookaShot: return Finish(name, 1, BazookaShot(rnd));
    case GameSound::PlasmaShot: return Finish(name, 1, PlasmaShot(rnd));
    case GameSound::Reload: return Finish(name, 1, Reload(rnd), 0.7f);
    case GameSound::Explosion: return Finish(name, 1, Explosion(rnd));
    case GameSound::Impact: return Finish(name, 1, Impact(rnd));
    case GameSound::BodyThud: return Finish(name, 1, BodyThud(rnd));
    case GameSound::BuildingCollapse: return Finish(name, 1, BuildingCollapse(rnd));
    case GameSound::Footstep: return Finish(name, 1, Footstep(rnd));
    case GameSound::MonsterRoar: return Finish(name, 1, MonsterRoar(rnd));
    case GameSound::MonsterInjured: return Finish(name, 1, MonsterInjured(rnd));
    case GameSound::MonsterDie: return Finish(name, 1, MonsterDie(rnd));
    case GameSound::HostageScream: return Finish(name, 1, HostageScream(rnd), 0.7f);
    case GameSound::Click: return Finish(name, 1, Click(rnd), 0.6f);
    case GameSound::Reward: return Finish(name, 1, Reward(rnd), 0.7f);
    case GameSound::Coin: return Finish(name, 1, Coin(rnd), 0.6f);
    case GameSound::Whoosh: return Finish(name, 1, Whoosh(rnd), 0.7f);
    case GameSound::Win: return Finish(name, 1, Win(rnd), 0.7f);
    case GameSound::Lose: return Finish(name, 1, Lose(rnd), 0.7f);
    case GameSound::Spin: return Finish(name, 1, Spin(rnd), 0.6f);
    case GameSound::Upgrade: return Finish(name, 1, Upgrade(rnd), 0.7f);
    case GameSound::Revive: return Finish(name, 1, Revive(rnd), 0.7f);
    case GameSound::TimeWarning: return Finish(name, 1, TimeWarning(rnd), 0.6f);
    case GameSound::PowerUp: return Finish(name, 1, PowerUp(rnd), 0.6f);
    case GameSound::LobbyMusic: return Finish(name, 2, LobbyMusic(rnd), 0.6f);
    case GameSound::BattleMusic1: return Finish(name, 2, BattleMusic(rnd, 140.f, 0), 0.6f);   // A minor
    case GameSound::BattleMusic2: return Finish(name, 2, BattleMusic(rnd, 150.f, -7), 0.6f);  // D minor
    case GameSound::BattleMusic3: return Finish(name, 2, BattleMusic(rnd, 132.f, -5), 0.6f);  // E minor
    case GameSound::Count: break;
  }
  // Reached for Count and for values outside the enum; Samples turns this null into an empty list.
  return nullptr;
}

}  // namespace game::content
