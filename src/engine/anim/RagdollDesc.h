#pragma once
// The description a ragdoll is built from: one rigid body per main bone,
// each with a capsule or box and a joint to its parent body. Content code
// fills one per character kind, checked once by Ragdoll::Build.
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace eng {

enum class RagdollShape { Capsule, Box };
enum class RagdollJointType { Character, Hinge };

struct RagdollBoneDesc {
  std::string bone;    // path or name of the animated bone under the animated root
  std::string parent;  // `bone` of the parent body's entry (listed earlier); empty: the root body
  RagdollShape shape = RagdollShape::Capsule;
  glm::vec3 center{0.f};  // shape centre, metres in the bone's local frame
  float radius = 0.1f;    // capsule radius, metres, > 0
  float height = 0.4f;    // capsule length end to end, metres, >= 2 * radius
  int capsuleAxis = 1;    // 0 X, 1 Y, 2 Z of the bone's frame
  glm::vec3 size{0.2f};   // box edge lengths, metres, > 0
  float mass = 1.f;       // kg, > 0
  // Joint to the parent body at the bone's origin; limits in degrees.
  RagdollJointType joint = RagdollJointType::Character;
  glm::vec3 jointAxis{1.f, 0.f, 0.f};       // twist (or hinge) axis in the bone's frame
  float twistLimit = 20.f;                  // 0..180 each way
  float swing1Limit = 30.f;                 // 0..180
  float swing2Limit = 30.f;                 // 0..180
  float hingeMin = -90.f, hingeMax = 90.f;  // -180..180
};

struct RagdollDesc {
  std::vector<RagdollBoneDesc> bones;  // the root body first, parents before children
  int layer = -1;                      // physics layer of the bodies; -1 keeps the puppet root's
};

}  // namespace eng
