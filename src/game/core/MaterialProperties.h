#pragma once
// The game's view of the material properties on an object's renderer,
// addressed by material slot and property name ("_MainTex", "_Color", ...).
// The renderer's side installs a resolver; until it does, and for objects
// without a renderer, Of() gives null and the components below keep their
// own values only.
#include <functional>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"

namespace game {

class MaterialProperties {
 public:
  virtual ~MaterialProperties() = default;
  // False when the slot or property does not exist.
  virtual bool GetFloat(int slot, std::string_view property, float& out) const = 0;
  virtual void SetFloat(int slot, std::string_view property, float value) = 0;
  virtual bool GetTextureOffset(int slot, std::string_view property, glm::vec2& out) const = 0;
  virtual void SetTextureOffset(int slot, std::string_view property, const glm::vec2& value) = 0;

  using Resolver = std::function<MaterialProperties*(eng::GameObject&)>;
  static void SetResolver(Resolver resolver);
  static MaterialProperties* Of(eng::GameObject* object);
};

}  // namespace game
