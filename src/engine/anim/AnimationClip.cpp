#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace eng {

namespace {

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
  if (time <= keys.front().time) return 0;
  if (time >= keys.back().time) return keys.size() - 1;
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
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
  return l > 0.f ? l : 1.f;
}

void AnimationClip::SetLength(float seconds) {
  explicitLength_ = std::max(0.f, seconds);
  ++revision_;
}

AnimationClip::Track& AnimationClip::TrackFor(std::string_view bonePath) {
  for (Track& t : tracks_)
    if (t.bonePath == bonePath) return t;
  tracks_.push_back(Track{std::string(bonePath), {}, {}});
  return tracks_.back();
}

AnimationClip& AnimationClip::AddRotationKey(std::string_view bonePath, float time, const glm::quat& rotation) {
  time = std::max(0.f, time);
  InsertKey(TrackFor(bonePath).rotation, time, glm::normalize(rotation));
  lastTime_ = std::max(lastTime_, time);
  ++revision_;
  return *this;
}

AnimationClip& AnimationClip::AddPositionKey(std::string_view bonePath, float time, const glm::vec3& position) {
  time = std::max(0.f, time);
  InsertKey(TrackFor(bonePath).position, time, position);
  lastTime_ = std::max(lastTime_, time);
  ++revision_;
  return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string name, MessageArg arg) {
  time = std::max(0.f, time);
  auto it = std::upper_bound(events_.begin(), events_.end(), time,
                             [](float t, const Event& e) { return t < e.time; });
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
  if (keys.empty()) return false;
  float b;
  const size_t i = Segment(keys, time, b);
  out = b > 0.f ? glm::slerp(keys[i].value, keys[i + 1].value, b) : keys[i].value;
  return true;
}

}  // namespace eng
