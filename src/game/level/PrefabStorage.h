#pragma once
// Object storage of the main scene: skin display templates, the skybox per
// map topic, and the parent of every pooled object (the lobby sweeps its
// children).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/core/Enums.h"

namespace eng {
class Material;
}

namespace game {

class PrefabStorage : public eng::Component {
  ENG_COMPONENT(PrefabStorage)
 public:
  // The registered storage; the first lookup keeps the first one found in
  // the loaded scenes and destroys the others.
  static PrefabStorage* Instance();

  std::vector<eng::Ref<eng::GameObject>> Weapons;  // weapon skin display templates, by skin id
  std::vector<eng::Ref<eng::GameObject>> Bullets;  // bullet skin display templates, by skin id
  eng::Ref<eng::GameObject> DefaultWeapon;
  eng::Ref<eng::GameObject> DefaultBullet;
  // Skybox material per SkyboxTopic (CrowdCity, Beach, Bonus).
  std::vector<std::shared_ptr<eng::Material>> skyboxes;

  // Makes the topic's skybox the one the cameras draw.
  void ApplySkybox(SkyboxTopic topic);

  void Awake() override;
  void OnDestroy() override;
  void Fields(eng::FieldVisitor& v) override {
    v("Weapons", Weapons);
    v("Bullets", Bullets);
    v("DefaultWeapon", DefaultWeapon);
    v("DefaultBullet", DefaultBullet);
  }
};

// Restores a stored pose whenever its object is enabled.
class PresetPositioner : public eng::Component {
  ENG_COMPONENT(PresetPositioner)
 public:
  glm::vec3 presetPosition{0.f};
  glm::quat presetRotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 presetScale{0.f};
  bool canSet = false;
  bool isLocally = true;

  void OnEnable() override {
    if (canSet) ResetPosition();
  }
  void ResetPosition();
  void SetPosition();
  void Fields(eng::FieldVisitor& v) override {
    v("presetPosition", presetPosition);
    v("presetRotation", presetRotation);
    v("presetScale", presetScale);
    v("canSet", canSet);
    v("isLocally", isLocally);
  }
};

// Creates one random object from its list when it starts.
class ObjectSpawning : public eng::Component {
  ENG_COMPONENT(ObjectSpawning)
 public:
  std::vector<eng::Ref<eng::GameObject>> generatedObjectArray;
  void Start() override;
  void Fields(eng::FieldVisitor& v) override { v("generatedObjectArray", generatedObjectArray); }
};

}  // namespace game
