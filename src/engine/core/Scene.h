#pragma once
// Scenes own their game objects. The build list maps build indices to scene
// builders; loads and unloads are additive and asynchronous: they complete in
// a later frame, never inside the call.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace eng {

class Scene {
 public:
  Scene(std::string name, int buildIndex, bool running)
      : name_(std::move(name)), buildIndex_(buildIndex), running_(running) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool isLoaded() const { return loaded_; }
  // Objects of a running scene get their lifecycle calls; the template store
  // does not run.
  bool running() const { return running_; }

  const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }
  size_t objectCount() const { return objects_.size(); }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  GameObject* FindByName(std::string_view name) const;  // any object, first match

 private:
  friend class Engine;
  friend class Transform;
  friend class GameObject;
  void Adopt(std::unique_ptr<GameObject> go, bool asRoot);
  std::unique_ptr<GameObject> Release(GameObject* go);
  void AddRoot(GameObject* go, int index = -1);
  void RemoveRoot(GameObject* go);

  std::string name_;
  int buildIndex_;
  bool running_;
  bool loaded_ = false;
  bool unloading_ = false;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
};

// Progress of an asynchronous load or unload.
class AsyncOperation {
 public:
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.f : progress_; }
  Scene* scene() const { return scene_; }
  bool failed() const { return failed_; }
  // Called once, when the operation completes (or at once if it has).
  void OnCompleted(std::function<void(AsyncOperation&)> fn);

 private:
  friend class Engine;
  void Complete();
  bool done_ = false;
  bool failed_ = false;
  float progress_ = 0.f;
  Scene* scene_ = nullptr;
  std::vector<std::function<void(AsyncOperation&)>> completed_;
};

// One entry of the build list. The builder fills the scene with objects; it
// returns false (and logs why) when the scene cannot be built, and the load
// completes as failed with an empty scene.
struct SceneEntry {
  std::string name;
  std::function<bool(Scene&)> builder;
};

}  // namespace eng
