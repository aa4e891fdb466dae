/*
 * Holds keyed rotations and positions per bone path, plus timed events, and interpolates between
 * keys on request. Each Add call rejects non-finite input, moves negative times to zero, inserts
 * in time order, extends the last used time and raises the revision. Sampling depends on that
 * order, because it finds the surrounding keys by binary search.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace eng {

namespace {

// Keeps times strictly increasing: a key at an existing time replaces the value instead of adding
// a duplicate.
template <class Key, class V>
void InsertKey(std::vector<Key>& keys, float time, const V& value) {
  auto it = std::lower_bound(keys.begin(), keys.end(), time, [](const Key& k, float t) { return k.time < t; });
  if (it != keys.end() && it->time == time) {
    it->value = value;
    return;
  }
  keys.insert(it, Key{time, value});
}

// Index of the last key at or before `time`, with the blend factor toward the
// next one; keys must not be empty.
template <class Key>
size_t Segment(const std::vector<Key>& keys, float time, float& blend) {
  blend = 0.f;
  // Times outside the keys clamp to the first or last one with blend 0, which tells the callers
  // not to read a next key.
  if (time <= keys.front().time) return 0;
  if (time >= keys.back().time) return keys.size() - 1;
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  // With keys at 0, 1 and 3 and time 2, the search stops at index 2, so i = 1 and the blend is (2
  // - 1) / 2 = 0.5.
  size_t i = static_cast<size_t>(it - keys.begin()) - 1;
  const float span = keys[i + 1].time - keys[i].time;
  blend = span > 0.f ? (time - keys[i].time) / span : 0.f;
  return i;
}

}  // namespace

AnimationClip::AnimationClip(std::string name, bool loop) : name_(std::move(name)), loop_(loop) {}

void AnimationClip::SetLoop(bool loop) {
  loop_ = loop;
  ++revision_;
}

float AnimationClip::length() const {
  const float l = explicitLength_ > 0.f ? explicitLength_ : lastTime_;
  // A clip with no explicit length and nothing after time zero counts as one second, so the result
  // is always positive.
  return l > 0.f ? l : 1.f;
}

void AnimationClip::SetLength(float seconds) {
  // Zero or a negative value returns the clip to the length taken from its last key or event.
  explicitLength_ = std::max(0.f, seconds);
  ++revision_;
}

AnimationClip::Track& AnimationClip::TrackFor(std::string_view bonePath) {
  for (Track& t : tracks_)
    if (t.bonePath == bonePath) return t;
  tracks_.push_back(Track{std::string(bonePath), {}, {}});
  return tracks_.back();
}

namespace {
bool Finite(float t, const glm::vec4& v) {
  return std::isfinite(t) && std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}
}  // namespace

AnimationClip& AnimationClip::AddRotationKey(std::string_view bonePath, float time, const glm::quat& rotation) {
  // A quaternion shorter than about 1e-6 has no usable direction to normalize. Checking before
  // TrackFor means a rejected key leaves no empty track behind.
  if (!Finite(time, {rotation.x, rotation.y, rotation.z, rotation.w}) || glm::dot(rotation, rotation) < 1e-12f) {
    Log::Error(Str("animation clip '", name_, "': bad rotation key for '", bonePath, "' at ", time, "; ignored"));
    return *this;
  }
  time = std::max(0.f, time);
  InsertKey(TrackFor(bonePath).rotation, time, glm::normalize(rotation));
  lastTime_ = std::max(lastTime_, time);
  ++revision_;
  return *this;
}

AnimationClip& AnimationClip::AddPositionKey(std::string_view bonePath, float time, const glm::vec3& position) {
  if (!Finite(time, glm::vec4(position, 0.f))) {
    Log::Error(Str("animation clip '", name_, "': bad position key for '", bonePath, "' at ", time, "; ignored"));
    return *this;
  }
  time = std::max(0.f, time);
  InsertKey(TrackFor(bonePath).position, time, position);
  lastTime_ = std::max(lastTime_, time);
  ++revision_;
  return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string name, MessageArg arg) {
  if (!std::isfinite(time)) {
    Log::Error(Str("animation clip '", name_, "': event '", name, "' at a bad time; ignored"));
    return *this;
  }
  time = std::max(0.f, time);
  // Unlike keys, events may share a time; upper_bound puts the new one after its equals, so they
  // keep the order they were added in.
  auto it = std::upper_bound(events_.begin(), events_.end(), time, [](float t, const Event& e) { return t < e.time; });
  events_.insert(it, Event{time, std::move(name), std::move(arg)});
  lastTime_ = std::max(lastTime_, time);
  ++revision_;
  return *this;
}

bool AnimationClip::Sample(const std::vector<PositionKey>& keys, float time, glm::vec3& out) {
  if (keys.empty()) return false;
  float b;
  const size_t i = Segment(keys, time, b);
  out = b > 0.f ? glm::mix(keys[i].value, keys[i + 1].value, b) : keys[i].value;
  return true;
}

bool AnimationClip::Sample(const std::vector<RotationKey>& keys, float time, glm::quat& out) {
  // Without keys `out` stays untouched, so the caller's own value survives.
  if (keys.empty()) return false;
  float b;
  const size_t i = Segment(keys, time, b);
  out = b > 0.f ? glm::slerp(keys[i].value, keys[i + 1].value, b) : keys[i].value;
  return true;
}

}  // namespace eng
