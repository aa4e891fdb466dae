#pragma once
// A small animated character for the animation tests: "Monster" with
// Hips -> Spine -> Head and Hips -> LeftLeg, and a component that records the
// messages animation events send.
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

namespace animtest {

class MessageRecorder : public eng::Component {
  ENG_COMPONENT(MessageRecorder)

 public:
  std::vector<std::string> received;
  bool OnMessage(std::string_view name, const eng::MessageArg& arg) override {
    std::string s(name);
    if (auto* i = std::get_if<int>(&arg)) s += ":" + std::to_string(*i);
    received.push_back(s);
    return true;
  }
  int Count(std::string_view name) const {
    int n = 0;
    for (auto& r : received) n += r == name;
    return n;
  }
};

inline glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// Angle in degrees between two rotations.
inline float AngleBetween(const glm::quat& a, const glm::quat& b) {
  const float d = std::min(1.f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
  return glm::degrees(2.f * std::acos(d));
}

// A clip holding one bone at a fixed yaw.
inline std::shared_ptr<eng::AnimationClip> Hold(std::string name, std::string bone, float yaw, float length = 1.f,
                                                bool loop = true) {
  auto c = std::make_shared<eng::AnimationClip>(std::move(name), loop);
  c->AddRotationKey(bone, 0.f, Yaw(yaw)).AddRotationKey(bone, length, Yaw(yaw));
  return c;
}

struct Rig {
  eng::Engine engine;
  eng::AnimationSystem system{engine};
  eng::GameObject* root = nullptr;
  eng::Transform *hips = nullptr, *spine = nullptr, *head = nullptr, *leg = nullptr;
  eng::Animator* animator = nullptr;
  MessageRecorder* recorder = nullptr;

  Rig() {
    root = engine.NewObject("Monster");
    hips = &engine.NewObject("Hips", &root->transform())->transform();
    spine = &engine.NewObject("Spine", hips)->transform();
    head = &engine.NewObject("Head", spine)->transform();
    leg = &engine.NewObject("LeftLeg", hips)->transform();
    spine->SetLocalPosition({0, 1, 0});
    recorder = root->AddComponent<MessageRecorder>();
    animator = root->AddComponent<eng::Animator>();
  }
};

}  // namespace animtest
