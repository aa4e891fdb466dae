#pragma once
// The engine: scenes, the template store, the frame loop, routines and the
// systems that other modules plug in (physics, animation, tweens, render).
//
// A frame runs, in order: posted main-thread work, scene loads and unloads
// requested earlier, input, the physics steps that are due (FixedUpdate, then
// each system's fixed step with its contact callbacks), Update, routines,
// animation, LateUpdate, tweens, destruction, render.
//
// While the application is paused (AppLifecycle::paused: background,
// minimised, an outside SDK's full-screen view over it) a frame is frozen:
// real time, the frame count, posted work, the systems' input step (the
// main loop's timers), destruction and render go on; game time, scene
// loads, starts, physics, navigation, animation, routines and tweens stand
// still, and only components marked runsWhilePaused (those that draw the
// covering view) get Update and LateUpdate. Coming back resumes exactly
// where it stopped.
//
// One engine is current at a time (tests make their own); the static fronts
// (Time, eng::NewObject, eng::Destroy, ...) act on it.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace eng {

// A module that takes part in the frame. Systems run in `order` (lower first).
class System {
 public:
  virtual ~System() = default;
  virtual void OnInput() {}
  // After FixedUpdate of every component, once per physics step.
  virtual void OnFixedStep(float /*fixedDeltaTime*/) {}
  // After routines, before LateUpdate.
  virtual void OnAnimate(float /*deltaTime*/) {}
  // After LateUpdate.
  virtual void OnTweens() {}
  // After destruction, last in the frame.
  virtual void OnRender() {}
  // An object is being destroyed (before its memory is freed).
  virtual void OnObjectDestroyed(GameObject&) {}
};

class AppLifecycle;

class Engine {
 public:
  struct Settings {
    // Headless runs step this frame time so every run is reproducible.
    float frameTime = 1.f / 60.f;
    int maxFixedStepsPerFrame = 8;
  };

  Engine() : Engine(Settings{}) {}
  explicit Engine(Settings settings);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get();
  static Engine* TryGet();

  Clock& clock() { return clock_; }
  // Focus and pause of the application (see AppLifecycle.h).
  AppLifecycle& lifecycle() { return *lifecycle_; }
  const Settings& settings() const { return settings_; }

  // ---- Frames ----
  void Frame();                 // one frame of settings().frameTime
  void Frame(float realDelta);  // one frame of the given real time
  void RunFrames(int count);
  // Work posted from any thread, run at the start of the next frame.
  void Post(std::function<void()> fn);

  // ---- What the layer above keeps for this run ----
  // One slot, made by its user; it goes with the engine, after the scenes
  // and routines, so what a dying component reaches is still there.
  std::shared_ptr<void>& runState() { return runState_; }

  // ---- Systems ----
  void AddSystem(System* s, int order = 0);
  void RemoveSystem(System* s);

  // ---- Objects ----
  // New objects go under `parent`, else into the scene being built, else the
  // active scene.
  GameObject* NewObject(std::string name, Transform* parent = nullptr);
  // A template root, kept outside every scene; nothing in it runs.
  GameObject* NewTemplate(std::string name);
  Scene& templateStore() { return *templates_; }
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                          Transform* parent = nullptr);
  void Destroy(Object* o, float delaySeconds = 0.f);
  void DestroyImmediate(Object* o);
  void DontDestroyOnLoad(GameObject* go);
  void MoveToScene(GameObject* root, Scene& scene);

  // ---- Scenes ----
  void SetBuildList(std::vector<SceneEntry> entries);
  int sceneCountInBuildSettings() const { return static_cast<int>(buildList_.size()); }
  const SceneEntry* BuildEntry(int buildIndex) const;
  // Builds a scene now; for the main scene at start-up.
  Scene* LoadSceneImmediate(int buildIndex);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
  int sceneCount() const { return static_cast<int>(scenes_.size()); }
  Scene* GetSceneAt(int index) const;
  Scene* GetSceneByBuildIndex(int buildIndex) const;
  Scene* activeScene() const { return active_; }
  void SetActiveScene(Scene* s);
  Event<Scene*>& sceneLoaded() { return sceneLoaded_; }
  Event<Scene*>& sceneUnloaded() { return sceneUnloaded_; }

  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    ForEachSceneObject([&](GameObject& g) {
      if (includeInactive || g.activeInHierarchy()) g.GetComponents<T>(out);
    });
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    std::vector<T*> v;
    FindObjectsOfType(v, includeInactive);
    return v.empty() ? nullptr : v.front();
  }
  GameObject* FindActive(std::string_view name) const;

  // ---- Routines ----
  RoutineHandle StartRoutine(Component* owner, Routine routine);
  void StopRoutine(RoutineHandle h);
  void StopRoutinesOf(Component* owner);
  size_t runningRoutines() const { return runningRoutines_; }

  // Components in running scenes that have been woken (for counting).
  size_t liveComponents() const;

 private:
  friend class GameObject;
  friend class Transform;
  friend class Component;

  struct RoutineEntry {
    uint32_t gen = 1;
    bool active = false;
    bool stopRequested = false;
    long long resumedFrame = -1;
    Component* owner = nullptr;
    Ref<Component> ownerRef;
    Routine::Handle top;
    Routine::Handle current;
  };
  struct SceneOp {
    bool load;
    int buildIndex;
    Scene* scene;
    std::shared_ptr<AsyncOperation> op;
  };
  struct Delayed {
    double at;
    RefBase target;
  };

  void ForEachSceneObject(const std::function<void(GameObject&)>& fn) const;
  void ProcessSceneOps();
  void FrozenFrame(float realDelta);
  void RunStarts();
  void RunRoutines();
  void ResumeEntry(RoutineEntry& e);
  void FreeEntry(size_t index);
  void ProcessDestruction();
  void CompactLive();
  void DestroyObjectNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void Wake(Component* c);  // Awake + registration
  void ActivateComponent(Component* c);
  void DeactivateComponent(Component* c);
  void Attach(std::unique_ptr<GameObject> go, Scene& scene, Transform* parent);
  Scene* TargetScene(Transform* parent) const;
  std::vector<std::unique_ptr<GameObject>> cloneMade_;   // Instantiate's scratch
  std::vector<std::pair<Object*, Object*>> clonePairs_;  // originals and their copies
  GameObject* CloneTree(const GameObject& src, std::vector<std::unique_ptr<GameObject>>& made,
                        std::vector<std::pair<Object*, Object*>>& map);

  Settings settings_;
  Clock clock_;
  std::unique_ptr<AppLifecycle> lifecycle_;
  double fixedAccum_ = 0;

  std::vector<std::pair<int, System*>> systems_;
  std::shared_ptr<void> runState_;

  std::vector<SceneEntry> buildList_;
  std::vector<std::unique_ptr<Scene>> scenes_;  // loaded, in load order
  std::unique_ptr<Scene> templates_;
  std::unique_ptr<Scene> keep_;  // objects kept across loads
  Scene* active_ = nullptr;
  Scene* building_ = nullptr;
  std::vector<SceneOp> sceneOps_;
  Event<Scene*> sceneLoaded_, sceneUnloaded_;

  std::vector<Component*> live_;
  bool liveDirty_ = false;
  // Components per hook (FixedUpdate, Update, LateUpdate), in wake order;
  // those whose class does not override the hook leave after one call.
  struct HookList {
    std::vector<Component*> items;
    bool dirty = false;
  };
  HookList hooks_[Component::kHookCount];
  template <class Call>
  void RunHook(int hook, Call call);
  std::vector<Component*> pendingStart_, pendingStartSwap_;
  std::vector<RefBase> destroyQueue_;
  std::vector<Delayed> delayed_;
  std::vector<std::unique_ptr<GameObject>> graveyardObjects_;
  std::vector<std::unique_ptr<Component>> graveyardComponents_;
  std::vector<Ref<GameObject>> componentCompaction_;

  std::deque<RoutineEntry> routines_;
  std::vector<size_t> freeRoutines_;
  size_t runningRoutines_ = 0;
  RoutineEntry* runningEntry_ = nullptr;

  std::mutex postMu_;
  std::vector<std::function<void()>> posted_, postedSwap_;
};

// Static fronts over the current engine.
GameObject* NewObject(std::string name, Transform* parent = nullptr);
GameObject* NewTemplate(std::string name);
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
template <class T>
T* Instantiate(const T& originalComponent, const glm::vec3& position, const glm::quat& rotation,
               Transform* parent = nullptr) requires std::is_base_of_v<Component, T> {
  GameObject* g = Instantiate(*originalComponent.gameObject(), position, rotation, parent);
  return g ? g->GetComponent<T>() : nullptr;
}
void Destroy(Object* o, float delaySeconds = 0.f);
void DestroyImmediate(Object* o);
void DontDestroyOnLoad(GameObject* go);

}  // namespace eng
