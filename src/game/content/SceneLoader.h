#pragma once
// Builds a scene from its JSON description (the level files of
// assets/levels/). A file lists objects; each is either a copy of a named
// template or a new object, with a pose, a parent, and components whose
// fields are set by name. Handles are written as object ids ("m1"), with an
// optional child path ("m1/Hips/Neck").
//
//   {"objects": [
//     {"id": "map", "template": "Map_City"},
//     {"id": "m1", "template": "Vezor", "position": [0, 0, 20], "euler": [0, 180, 0],
//      "components": [{"type": "Vezor", "fields": {"stateSelection": 2, "destination": "t1"}}]},
//     {"id": "t1", "name": "Target", "position": [5, 0, 20]},
//     {"id": "lm", "components": [{"type": "LevelManager", "fields": {"EnenmyInLevelList": ["m1"]}}]}
//   ]}
//
// Objects are created first, fields set second, so handles may name objects
// listed later. Nothing runs while the scene is built.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace eng {
class GameObject;
class Scene;
}  // namespace eng

namespace game::content {

using TemplateLookup = std::function<const eng::GameObject*(const std::string& name)>;

struct SceneLoadResult {
  bool ok = false;
  std::string error;  // "<file>: <json path>: <fault>"
};

// Builds the objects of `description` into the scene being built (call from a
// scene builder). `source` names the file in error messages.
SceneLoadResult BuildSceneFromJson(const nlohmann::ordered_json& description, const std::string& source,
                                   const TemplateLookup& templates);

// Reads and builds a file.
SceneLoadResult BuildSceneFromFile(const std::string& path, const TemplateLookup& templates);

}  // namespace game::content
