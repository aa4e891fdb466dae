/*
 * Turns a JSON level description into scene objects in two passes over its "objects" array. Pass 1
 * makes the objects, records their ids, sets their poses and adds their components; parents are
 * then linked, and pass 2 lets each component read its fields through SceneFieldReader. Fields
 * come last because a handle may name an object, child or component that is listed later. The id
 * map filled in pass 1 is what the later steps look things up in. The first fault ends the build
 * with a message giving the source, the JSON path and the cause.
 */
#include "game/content/SceneLoader.h"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/JsonFields.h"
#include "engine/data/SafeInput.h"

namespace game::content {
namespace {

using json = nlohmann::ordered_json;

// Reads fields and resolves handles against the ids of the file.
class SceneFieldReader final : public eng::JsonFieldReader {
 public:
  // Holds ids by reference, so the map must outlive the reader.
  SceneFieldReader(const json& in, const std::map<std::string, eng::GameObject*>& ids)
      : JsonFieldReader(in), ids_(ids) {}

  // When Current finds nothing the handle keeps its value, so one set by a template survives,
  // while an explicit null clears it. Faults do not stop the reading: they go to Mismatch or
  // collect in unresolved_, and the caller looks at them once Fields has returned.
  void VisitRef(const char* name, eng::RefBase& r, const char* type) override {
    const json* j = Current(name);
    if (!j) return;
    if (j->is_null()) {
      r.Reset(nullptr);
      return;
    }
    if (!j->is_string()) {
      Mismatch(name, "an object id", *j);
      return;
    }
    std::string ref = j->get<std::string>();
    std::string id = ref, path;
    // Only the first slash splits: "m1/Hips/Neck" gives id "m1" and path "Hips/Neck", and plain
    // "m1" leaves the path empty. An id that itself holds a slash can therefore never be reached
    // by a handle.
    if (auto slash = ref.find('/'); slash != std::string::npos) {
      id = ref.substr(0, slash);
      path = ref.substr(slash + 1);
    }
    auto it = ids_.find(id);
    if (it == ids_.end()) {
      unresolved_ += (unresolved_.empty() ? "" : "; ") + std::string(name) + ": no object with id '" + id + "'";
      return;
    }
    eng::GameObject* go = it->second;
    if (!path.empty()) {
      eng::Transform* t = go->transform().Find(path);
      if (!t) {
        unresolved_ +=
            (unresolved_.empty() ? "" : "; ") + std::string(name) + ": '" + id + "' has no child '" + path + "'";
        return;
      }
      go = t->gameObject();
    }
    // The handle's declared type decides what is stored: the object, its transform, or the first
    // of its components that IsA accepts.
    std::string_view want(type);
    if (want == "GameObject" || want == "Object") {
      r.Reset(go);
    } else if (want == "Transform") {
      r.Reset(&go->transform());
    } else {
      for (auto& c : go->components()) {
        if (eng::ComponentRegistry::IsA(want, c.get())) {
          r.Reset(c.get());
          return;
        }
      }
      unresolved_ +=
          (unresolved_.empty() ? "" : "; ") + std::string(name) + ": '" + ref + "' has no " + std::string(want);
    }
  }
  const std::string& unresolved() const { return unresolved_; }

 private:
  const std::map<std::string, eng::GameObject*>& ids_;
  std::string unresolved_;
};

// Accepts exactly three numbers, whole or fractional. A bad second or third element leaves out
// partly written, so callers must not use it after a false.
bool ReadVec3(const json& j, glm::vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  for (size_t i = 0; i < 3; ++i) {
    if (!j[i].is_number()) return false;
    out[static_cast<int>(i)] = j[i].get<float>();
  }
  return true;
}

}  // namespace

SceneLoadResult BuildSceneFromJson(const json& doc, const std::string& source, const TemplateLookup& templates) {
  SceneLoadResult res;
  // A bad layer on the fourth object gives "<source>: /objects/3/layer: expected a layer 0..31".
  // Objects made before the fault are not removed here.
  auto fail = [&](const std::string& where, const std::string& what) {
    res.ok = false;
    res.error = source + ": " + where + ": " + what;
    return res;
  };
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
    return fail("/", "expected an object with an \"objects\" array");

  const json& objects = doc["objects"];
  std::map<std::string, eng::GameObject*> ids;
  std::vector<eng::GameObject*> made(objects.size(), nullptr);

  // Pass 1: objects, poses, parents and components.
  for (size_t i = 0; i < objects.size(); ++i) {
    const json& o = objects[i];
    std::string at = "/objects/" + std::to_string(i);
    if (!o.is_object()) return fail(at, "expected an object");
    eng::GameObject* go = nullptr;
    if (o.contains("template")) {
      if (!o["template"].is_string()) return fail(at + "/template", "expected a template name");
      std::string name = o["template"].get<std::string>();
      // An empty lookup counts as knowing no templates; calling an empty std::function would
      // throw.
      const eng::GameObject* t = templates ? templates(name) : nullptr;
      if (!t) return fail(at + "/template", "no template named '" + name + "'");
      go = eng::Instantiate(*t);
    } else {
      go = eng::NewObject("GameObject");
    }
    made[i] = go;
    if (o.contains("name")) {
      if (!o["name"].is_string()) return fail(at + "/name", "expected a string");
      go->name = o["name"].get<std::string>();
    }
    if (o.contains("id")) {
      if (!o["id"].is_string()) return fail(at + "/id", "expected a string");
      std::string id = o["id"].get<std::string>();
      // Handles and parents find objects by id alone, so an id must name one object.
      if (ids.contains(id)) return fail(at + "/id", "duplicate id '" + id + "'");
      ids[id] = go;
    }
    if (o.contains("tag")) {
      if (!o["tag"].is_string()) return fail(at + "/tag", "expected a string");
      go->tag = o["tag"].get<std::string>();
    }
    if (o.contains("layer")) {
      // The integer test comes first, so 3.0 or "3" is refused before get<int> runs.
      if (!o["layer"].is_number_integer() || o["layer"].get<int>() < 0 || o["layer"].get<int>() > 31)
        return fail(at + "/layer", "expected a layer 0..31");
      go->SetLayer(o["layer"].get<int>());
    }
    if (o.contains("active")) {
      if (!o["active"].is_boolean()) return fail(at + "/active", "expected true or false");
      go->SetActive(o["active"].get<bool>());
    }
    glm::vec3 v;
    if (o.contains("position")) {
      if (!ReadVec3(o["position"], v)) return fail(at + "/position", "expected [x, y, z]");
      go->transform().SetLocalPosition(v);
    }
    if (o.contains("euler")) {
      if (!ReadVec3(o["euler"], v)) return fail(at + "/euler", "expected [x, y, z] degrees");
      go->transform().SetLocalEulerAngles(v);
    }
    if (o.contains("scale")) {
      if (!ReadVec3(o["scale"], v)) return fail(at + "/scale", "expected [x, y, z]");
      go->transform().SetLocalScale(v);
    }
    if (o.contains("components")) {
      const json& cs = o["components"];
      if (!cs.is_array()) return fail(at + "/components", "expected an array");
      for (size_t k = 0; k < cs.size(); ++k) {
        std::string cat = at + "/components/" + std::to_string(k);
        if (!cs[k].is_object() || !cs[k].contains("type") || !cs[k]["type"].is_string())
          return fail(cat, "expected {\"type\": name, \"fields\": {...}}");
        std::string type = cs[k]["type"].get<std::string>();
        eng::GameObject* target = go;
        if (cs[k].contains("path")) {
          eng::Transform* t =
              cs[k]["path"].is_string() ? go->transform().Find(cs[k]["path"].get<std::string>()) : nullptr;
          if (!t) return fail(cat + "/path", "no such child");
          target = t->gameObject();
        }
        // A component already on the target, from the template or an earlier entry, is reused. Two
        // entries of one type on one target therefore fill the same component, and the later one
        // wins where their fields overlap.
        if (!target->GetComponentByTypeName(type)) {
          auto c = eng::ComponentRegistry::Create(type);
          if (!c) return fail(cat + "/type", "unknown component type '" + type + "'");
          target->AddComponent(std::move(c));
        }
      }
    }
  }
  // Parents, once every id exists.
  for (size_t i = 0; i < objects.size(); ++i) {
    const json& o = objects[i];
    if (!o.contains("parent")) continue;
    std::string at = "/objects/" + std::to_string(i) + "/parent";
    if (!o["parent"].is_string() || !ids.contains(o["parent"].get<std::string>()))
      return fail(at, "no object with that id");
    // The test above has found the id, so operator[] never inserts a null entry here.
    made[i]->transform().SetParent(&ids[o["parent"].get<std::string>()]->transform(), false);
  }
  // Pass 2: fields.
  for (size_t i = 0; i < objects.size(); ++i) {
    const json& o = objects[i];
    if (!o.contains("components")) continue;
    const json& cs = o["components"];
    for (size_t k = 0; k < cs.size(); ++k) {
      if (!cs[k].contains("fields")) continue;
      std::string cat = "/objects/" + std::to_string(i) + "/components/" + std::to_string(k) + "/fields";
      eng::GameObject* target = made[i];
      // Pass 1 refused any path that finds no child and added any component that was absent, so
      // neither lookup is tested again.
      if (cs[k].contains("path")) target = made[i]->transform().Find(cs[k]["path"].get<std::string>())->gameObject();
      eng::Component* c = target->GetComponentByTypeName(cs[k]["type"].get<std::string>());
      if (!cs[k]["fields"].is_object()) return fail(cat, "expected an object");
      SceneFieldReader reader(cs[k]["fields"], ids);
      c->Fields(reader);
      // The unresolved handles of one component are gathered into a single message, but an error
      // from the base reader is reported in their place.
      if (!reader.errors().empty()) return fail(cat, reader.errors());
      if (!reader.unresolved().empty()) return fail(cat, reader.unresolved());
    }
  }
  res.ok = true;
  return res;
}

SceneLoadResult BuildSceneFromFile(const std::string& path, const TemplateLookup& templates) {
  // Level files are a few hundred KiB; far larger is not a level.
  constexpr uint64_t kMaxLevelBytes = 16u << 20;
  std::string text, why;
  // Reading and parsing both leave their cause in why, and no object is made until both have
  // succeeded.
  if (!eng::ReadFileLimited(path, kMaxLevelBytes, text, &why)) return {false, path + ": " + why};
  json doc;
  if (!eng::ParseJson(text, doc, &why)) return {false, path + ": " + why};
  return BuildSceneFromJson(doc, path, templates);
}

}  // namespace game::content
