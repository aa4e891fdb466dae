/*
 * Runs the game's frame and owns what lives in it: scenes, objects, routines, clock and the lists
 * of components to call. Frame drains posted calls and scene loads, moves the clock, then runs
 * starts, fixed steps, updates, routines, late updates, destruction and rendering in that order.
 * Objects belong to scenes, while parent links and call lists hold raw pointers. Destroyed
 * components therefore only have their slots cleared at first, and their memory waits in graveyard
 * lists until a point where no list is being walked.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>

#include "engine/core/AppLifecycle.h"
#include "engine/core/Log.h"

namespace eng {
namespace {
// Set by the constructor and again at each Frame, so with several engines the free functions and
// Time work on the one that was built or ran a frame last.
Engine* g_current = nullptr;

// Points every handle that named a part of the original at the copy's part.
// Points references to originals at their copies; `map` is sorted by original
// (a clone is a few dozen objects: a search in one array, no table to build).
class RemapVisitor final : public RefOnlyVisitor {
 public:
  // Keeps a reference to the list, which must stay alive, sorted and unchanged while handles are
  // visited.
  explicit RemapVisitor(const std::vector<std::pair<Object*, Object*>>& map) : map_(map) {}
  void VisitRef(const char*, RefBase& r, const char*) override {
    Object* o = r.GetObject();
    if (!o) return;
    auto it = std::lower_bound(map_.begin(), map_.end(), o, [](const auto& p, Object* k) { return p.first < k; });
    // A handle to something outside the cloned tree has no entry here and goes on naming the same
    // object.
    if (it != map_.end() && it->first == o) r.Reset(it->second);
  }

 private:
  const std::vector<std::pair<Object*, Object*>>& map_;
};

// Lists a parent before its children; DestroyObjectNow relies on this for its parents-first order.
void CollectTree(GameObject* g, std::vector<GameObject*>& out) {
  out.push_back(g);
  for (Transform* c : g->transform().children()) CollectTree(c->gameObject(), out);
}
}  // namespace

namespace detail {
double GameTimeNow() { return g_current ? g_current->clock().time : 0.0; }
double RealTimeNow() { return g_current ? g_current->clock().realtimeSinceStartup : 0.0; }
}  // namespace detail

Engine::Engine(Settings settings) : settings_(settings), lifecycle_(std::make_unique<AppLifecycle>(*this)) {
  // Templates and kept objects live in two scenes outside scenes_, so unloading and lookup by
  // index do not reach them.
  templates_ = std::make_unique<Scene>("Templates", -1, false);
  templates_->loaded_ = true;
  keep_ = std::make_unique<Scene>("DontDestroyOnLoad", -1, true);
  keep_->loaded_ = true;
  live_.reserve(4096);
  for (HookList& list : hooks_) list.items.reserve(4096);
  pendingStart_.reserve(1024);
  pendingStartSwap_.reserve(1024);
  // What a frame's destructions collect (a gun dropped at a level's end).
  componentCompaction_.reserve(256);
  graveyardObjects_.reserve(256);
  graveyardComponents_.reserve(1024);
  destroyQueue_.reserve(256);
  g_current = this;
}

// Roots are destroyed from the back while routines, systems and the clock still work, because
// OnDisable and OnDestroy may use them. Leftover routine frames go before the graveyards, so their
// locals are destroyed while the killed objects still have memory. Templates are dropped without
// the destroy hooks.
Engine::~Engine() {
  // Scenes first (their components may stop routines), then routines.
  while (!scenes_.empty()) {
    Scene* s = scenes_.back().get();
    while (!s->roots_.empty()) DestroyObjectNow(s->roots_.back());
    scenes_.pop_back();
  }
  while (!keep_->roots_.empty()) DestroyObjectNow(keep_->roots_.back());
  for (size_t i = 0; i < routines_.size(); ++i)
    if (routines_[i].active) FreeEntry(i);
  graveyardComponents_.clear();
  graveyardObjects_.clear();
  templates_.reset();
  keep_.reset();
  runState_.reset();
  // Another engine may have taken over the pointer since, and must keep it.
  if (g_current == this) g_current = nullptr;
}

// Needs a live engine, as the pointer is used unchecked; code that can run before or after one
// calls TryGet.
Engine& Engine::Get() { return *g_current; }
Engine* Engine::TryGet() { return g_current; }

// ---------------------------------------------------------------- frames

void Engine::Frame() { Frame(settings_.frameTime); }

void Engine::RunFrames(int count) {
  for (int i = 0; i < count; ++i) Frame();
}

// May be called from another thread; the function runs at the start of the next Frame, on the
// thread that runs it.
void Engine::Post(std::function<void()> fn) {
  std::lock_guard lock(postMu_);
  posted_.push_back(std::move(fn));
}

void Engine::Frame(float realDelta) {
  g_current = this;
  {
    // Only the swap is under the lock. The functions run without it, so one of them can call Post
    // without a deadlock, and what it posts waits for the next frame.
    std::lock_guard lock(postMu_);
    postedSwap_.swap(posted_);
  }
  for (auto& fn : postedSwap_) fn();
  postedSwap_.clear();

  // A paused application is frozen, as a phone's OS freezes it: only real
  // time, the main loop's timers and the components that draw an outside
  // SDK's view over the game go on (see FrozenFrame).
  if (lifecycle_->paused()) {
    FrozenFrame(realDelta);
    return;
  }

  // Comes before the clock moves, so Awake in a freshly loaded scene still reads the previous
  // frame's time, and its Start calls follow in this same frame.
  ProcessSceneOps();

  Clock& c = clock_;
  c.unscaledDeltaTime = realDelta;
  // The cap applies before the scale: with a maximum of 0.1 and a timeScale of 2, a frame of 0.5 s
  // moves game time by 0.2 s while unscaledTime moves by 0.5 s.
  c.deltaTime = std::min(realDelta, c.maximumDeltaTime) * c.timeScale;
  c.frameDeltaScaled = c.deltaTime;
  c.time += c.deltaTime;
  c.unscaledTime += realDelta;
  c.realtimeSinceStartup += realDelta;
  ++c.frameCount;

  for (auto& [o, s] : systems_) s->OnInput();

  // Runs ahead of the fixed steps so that Start comes before a component's first FixedUpdate; the
  // second call below catches components made during those steps.
  RunStarts();
  // Time left over carries into the next frame: with steps of 0.02, a frame of 0.05 runs two steps
  // and leaves 0.01.
  fixedAccum_ += c.deltaTime;
  int steps = 0;
  // A small tolerance keeps 60 Hz frames from drifting a step at 50 Hz.
  while (c.fixedDeltaTime > 0 && fixedAccum_ + 1e-9 >= c.fixedDeltaTime && steps < settings_.maxFixedStepsPerFrame) {
    fixedAccum_ -= c.fixedDeltaTime;
    ++steps;
    c.inFixedTimeStep = true;
    // During a step deltaTime reads as the step's length, so shared code can use it in either
    // place; the frame's own value is put back from frameDeltaScaled afterwards.
    c.deltaTime = c.fixedDeltaTime;
    c.fixedTime += c.fixedDeltaTime;
    RunHook(Component::kFixedUpdateHook, [](Component* comp) { comp->FixedUpdate(); });
    for (auto& [o, s] : systems_) s->OnFixedStep(c.fixedDeltaTime);
    c.inFixedTimeStep = false;
    c.deltaTime = static_cast<float>(c.frameDeltaScaled);
  }
  // After hitting the step limit the backlog is cut to one step, or slow frames would pile up ever
  // more physics. With steps of 0.02 and a limit of 5, a backlog of 0.3 runs five steps, and the
  // 0.2 left over becomes 0.02.
  if (steps == settings_.maxFixedStepsPerFrame)
    fixedAccum_ = std::min(fixedAccum_, static_cast<double>(c.fixedDeltaTime));

  RunStarts();
  RunHook(Component::kUpdateHook, [](Component* comp) { comp->Update(); });
  RunRoutines();
  for (auto& [o, s] : systems_) s->OnAnimate(c.deltaTime);
  RunHook(Component::kLateUpdateHook, [](Component* comp) { comp->LateUpdate(); });
  for (auto& [o, s] : systems_) s->OnTweens();
  // After the last hooks and tweens and before OnRender, so what was destroyed this frame is gone
  // when the systems draw.
  ProcessDestruction();
  for (auto& [o, s] : systems_) s->OnRender();
}

// Game time and unscaledTime stand still here, so game-time waits and delayed destroys do not run
// down. Real time moves on, so a real-time wait may be over at the first frame after the pause.
void Engine::FrozenFrame(float realDelta) {
  Clock& c = clock_;
  c.unscaledDeltaTime = realDelta;
  c.deltaTime = 0.f;
  c.frameDeltaScaled = 0.0;
  c.realtimeSinceStartup += realDelta;
  ++c.frameCount;
  for (auto& [o, s] : systems_) s->OnInput();
  // Scene loads, starts, physics, navigation, animation, routines and tweens
  // wait; a component that draws the covering view keeps its hooks.
  RunHook(Component::kUpdateHook, [](Component* comp) {
    if (comp->runsWhilePaused()) comp->Update();
  });
  RunHook(Component::kLateUpdateHook, [](Component* comp) {
    if (comp->runsWhilePaused()) comp->LateUpdate();
  });
  ProcessDestruction();
  for (auto& [o, s] : systems_) s->OnRender();
}

template <class Call>
void Engine::RunHook(int hook, Call call) {
  HookList& list = hooks_[hook];
  const uint8_t bit = Component::HookBit(hook);
  // Components woken during the loop wait for the next pass, as before.
  const size_t n = list.items.size();
  for (size_t i = 0; i < n; ++i) {
    // Read anew at each index: a component destroyed earlier in the pass left null in its slot,
    // and a hook that wakes others may make the list grow, which would invalidate iterators.
    Component* comp = list.items[i];
    if (!comp || !comp->started_ || !comp->isActiveAndEnabled()) continue;
    call(comp);
    // Only the base version sets the bit; a destroyed component's memory
    // lives until the frame ends, and its slot is already cleared.
    if ((comp->hooksUnused_ & bit) && list.items[i] == comp) {
      // The slot is cleared and not erased, which keeps the indices steady for this loop;
      // CompactLive closes the gap. The bit stays on the component and is copied to its clones, so
      // Wake does not list them for this hook at all.
      list.items[i] = nullptr;
      list.dirty = true;
    }
  }
}

void Engine::RunStarts() {
  if (pendingStart_.empty()) return;
  pendingStartSwap_.clear();
  // Components woken by a Start call land in the emptied pendingStart_ and wait for the next
  // RunStarts.
  pendingStartSwap_.swap(pendingStart_);
  for (size_t i = 0; i < pendingStartSwap_.size(); ++i) {
    Component* c = pendingStartSwap_[i];
    if (!c || c->destroyed_ || c->started_) continue;
    if (!c->isActiveAndEnabled()) {
      pendingStart_.push_back(c);  // starts when it is first enabled
      continue;
    }
    // Set before the call, so a Start that disables and enables its own component does not queue
    // it a second time.
    c->started_ = true;
    c->Start();
  }
  pendingStartSwap_.clear();
}

// ---------------------------------------------------------------- systems

void Engine::AddSystem(System* s, int order) {
  // Adding a system again moves it to the new order instead of listing it twice; systems of equal
  // order run in the order they were added. Frame loops over systems_ directly, so a system's
  // callbacks must not add or remove systems.
  RemoveSystem(s);
  systems_.emplace_back(order, s);
  std::stable_sort(systems_.begin(), systems_.end(), [](auto& a, auto& b) { return a.first < b.first; });
}

void Engine::RemoveSystem(System* s) {
  std::erase_if(systems_, [s](auto& p) { return p.second == s; });
}

// ---------------------------------------------------------------- objects

Scene* Engine::TargetScene(Transform* parent) const {
  // A child joins its parent's scene. Without a parent the scene being built comes before the
  // active one, so a builder's objects land in their own scene even while another is active; with
  // neither, the kept scene takes the object.
  if (parent) return parent->gameObject()->scene();
  if (building_) return building_;
  return active_ ? active_ : keep_.get();
}

void Engine::Attach(std::unique_ptr<GameObject> go, Scene& scene, Transform* parent) {
  GameObject* raw = go.get();
  // The scene owns children as well as roots; the parent and child links set below are plain
  // pointers.
  scene.Adopt(std::move(go), parent == nullptr);
  if (parent) {
    raw->transform_.parent_ = parent;
    parent->children_.push_back(&raw->transform_);
    raw->transform_.MarkDirty();
  }
}

GameObject* Engine::NewObject(std::string name, Transform* parent) {
  Scene* s = TargetScene(parent);
  auto go = std::make_unique<GameObject>(std::move(name));
  GameObject* raw = go.get();
  Attach(std::move(go), *s, parent);
  // In a scene still being built nothing is activated here; LoadSceneImmediate does that for the
  // roots once the builder has finished.
  if (s->running()) raw->RefreshActive(parent ? parent->gameObject()->activeInHierarchy() : true);
  return raw;
}

// Does not activate the object, so its components get no Awake or Update; it serves as a source
// for Instantiate.
GameObject* Engine::NewTemplate(std::string name) {
  auto go = std::make_unique<GameObject>(std::move(name));
  GameObject* raw = go.get();
  Attach(std::move(go), *templates_, nullptr);
  return raw;
}

// Copies one object with its components, then its children, without activating anything. `made`
// takes ownership of the copies and `map` pairs each original with its copy, for objects,
// transforms and components alike, so that Instantiate can redirect handles.
GameObject* Engine::CloneTree(const GameObject& src, std::vector<std::unique_ptr<GameObject>>& made,
                              std::vector<std::pair<Object*, Object*>>& map) {
  auto go = std::make_unique<GameObject>(src.name);
  GameObject* g = go.get();
  g->tag = src.tag;
  g->layer_ = src.layer_;
  g->activeSelf_ = src.activeSelf_;
  g->transform_.localPos_ = src.transform_.localPos_;
  g->transform_.localRot_ = src.transform_.localRot_;
  g->transform_.localScale_ = src.transform_.localScale_;
  map.emplace_back(const_cast<GameObject*>(&src), g);
  map.emplace_back(const_cast<Transform*>(&src.transform_), &g->transform_);
  for (auto& c : src.components_) {
    if (c->destroyed_) continue;
    // The component base copies its enabled, paused and unused-hook flags but not the owner or the
    // awoken and started state, so a copy of a running component goes through its lifecycle from
    // the beginning.
    std::unique_ptr<Component> copy = c->Clone();
    copy->owner_ = g;
    map.emplace_back(c.get(), copy.get());
    g->components_.push_back(std::move(copy));
  }
  made.push_back(std::move(go));
  for (Transform* child : src.transform_.children_) {
    GameObject* cg = CloneTree(*child->owner_, made, map);
    cg->transform_.parent_ = &g->transform_;
    g->transform_.children_.push_back(&cg->transform_);
  }
  return g;
}

GameObject* Engine::Instantiate(const GameObject& original, Transform* parent) {
  // The scratch lists keep their capacity from clone to clone; nothing
  // below runs game code, so no other clone can start while they are in use.
  std::vector<std::unique_ptr<GameObject>>& made = cloneMade_;
  std::vector<std::pair<Object*, Object*>>& pairs = clonePairs_;
  made.clear();
  pairs.clear();
  GameObject* root = CloneTree(original, made, pairs);
  // RemapVisitor finds originals by binary search on the address, which needs this order.
  std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Waits until the whole tree is copied, because a handle in one object may name a part that is
  // cloned after it.
  RemapVisitor remap(pairs);
  for (auto& g : made)
    for (auto& c : g->components_) c->Fields(remap);

  Scene* s = TargetScene(parent);
  for (auto& g : made) {
    GameObject* raw = g.get();
    bool isRoot = raw == root;
    s->Adopt(std::move(g), isRoot && !parent);
  }
  // Emptied before the activation below: Awake may call Instantiate, which uses these same scratch
  // lists.
  made.clear();
  if (parent) {
    root->transform_.parent_ = parent;
    parent->children_.push_back(&root->transform_);
  }
  root->transform_.MarkDirty();
  // Comes last, when the tree is owned, linked and remapped, so Awake and OnEnable find it
  // complete.
  if (s->running()) root->RefreshActive(parent ? parent->gameObject()->activeInHierarchy() : true);
  return root;
}

GameObject* Engine::Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                                Transform* parent) {
  // Place before activation so Awake and OnEnable see the final pose.
  bool wasActive = original.activeSelf_;
  // The copy takes over this false and so stays asleep through the inner Instantiate; SetActive
  // below wakes it at its pose. The original gets its own flag back right after.
  const_cast<GameObject&>(original).activeSelf_ = false;
  GameObject* g = Instantiate(original, parent);
  const_cast<GameObject&>(original).activeSelf_ = wasActive;
  g->transform_.SetPositionAndRotation(position, rotation);
  g->SetActive(wasActive);
  if (!wasActive) g->activeSelf_ = false;
  return g;
}

// Marks and queues only; the work is done in ProcessDestruction, so the object stays usable for
// the rest of the frame's hooks. Null and already destroyed objects are ignored.
void Engine::Destroy(Object* o, float delaySeconds) {
  if (!o || o->Killed()) return;
  if (delaySeconds > 0.f) {
    // Counts in game time, so a timeScale of 0 or a pause holds it up: a delay of 2 asked for at
    // time 10 falls due once the time reaches 12. The handle reads null if the target is destroyed
    // sooner.
    delayed_.push_back({clock_.time + delaySeconds, RefBase(o)});
    return;
  }
  if (auto* g = dynamic_cast<GameObject*>(o)) {
    if (g->destroyPending_) return;
    g->destroyPending_ = true;
  } else if (auto* c = dynamic_cast<Component*>(o)) {
    if (c->destroyPending_) return;
    c->destroyPending_ = true;
  } else if (auto* t = dynamic_cast<Transform*>(o)) {
    // A transform cannot go alone, so it stands for its whole object.
    Destroy(t->gameObject());
    return;
  }
  destroyQueue_.emplace_back(o);
}

// Runs the hooks and ends the handles at once, but the memory stays until the graveyards are
// cleared.
void Engine::DestroyImmediate(Object* o) {
  if (!o || o->Killed()) return;
  if (auto* g = dynamic_cast<GameObject*>(o))
    DestroyObjectNow(g);
  else if (auto* c = dynamic_cast<Component*>(o))
    DestroyComponentNow(c);
  else if (auto* t = dynamic_cast<Transform*>(o))
    DestroyObjectNow(t->gameObject());
}

void Engine::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  // The root moves with everything under it, since a tree split over two scenes would lose part of
  // itself when one is unloaded.
  GameObject* root = go->transform_.root()->owner_;
  MoveToScene(root, *keep_);
}

void Engine::MoveToScene(GameObject* root, Scene& scene) {
  Scene* from = root->scene_;
  if (!from || from == &scene) return;
  std::vector<GameObject*> tree;
  CollectTree(root, tree);
  bool isRoot = root->transform_.parent_ == nullptr;
  // Ownership is per object, so the tree is handed over one by one. Parent links stay as they are,
  // and only a tree without a parent is entered among the new scene's roots.
  for (GameObject* g : tree) {
    std::unique_ptr<GameObject> owned = from->Release(g);
    if (owned) scene.Adopt(std::move(owned), false);
  }
  if (isRoot) scene.AddRoot(root);
}

void Engine::Wake(Component* c) {
  // Set before Awake, so an Awake that switches its own object off and on does not wake the
  // component twice.
  c->awoken_ = true;
  c->liveIndex_ = live_.size();
  live_.push_back(c);
  for (int h = 0; h < Component::kHookCount; ++h) {
    // The bit may come from the component this one was cloned from.
    if (c->hooksUnused_ & Component::HookBit(h)) continue;
    c->hookIndex_[h] = static_cast<uint32_t>(hooks_[h].items.size());
    hooks_[h].items.push_back(c);
  }
  pendingStart_.push_back(c);
  c->Awake();
}

void Engine::ActivateComponent(Component* c) {
  if (c->destroyed_ || !c->owner_ || !c->owner_->activeInHierarchy_) return;
  if (!c->awoken_) Wake(c);
  // Asked again because Awake may have destroyed the component or switched its object off.
  if (c->destroyed_ || !c->owner_->activeInHierarchy_) return;
  if (c->enabled_ && !c->enabledCalled_) {
    // Pairs OnEnable with OnDisable: OnDisable is only sent while this is set. It changes before
    // the hook runs, so a nested call does not repeat the hook.
    c->enabledCalled_ = true;
    if (c->started_ == false && std::find(pendingStart_.begin(), pendingStart_.end(), c) == pendingStart_.end())
      pendingStart_.push_back(c);
    c->OnEnable();
  }
}

void Engine::DeactivateComponent(Component* c) {
  // Routines stop on deactivation even for a component that is disabled and gets no OnDisable.
  StopRoutinesOf(c);
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisable();
  }
}

void Engine::DestroyComponentNow(Component* c) {
  if (c->destroyed_) return;
  GameObject* owner = c->owner_;
  StopRoutinesOf(c);
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisable();
  }
  // Set before OnDestroy, so a destroy call from inside that hook returns at once.
  c->destroyed_ = true;
  // A component that never woke has nothing to undo, so it gets no OnDestroy.
  if (c->awoken_) c->OnDestroy();
  if (c->liveIndex_ < live_.size() && live_[c->liveIndex_] == c) {
    live_[c->liveIndex_] = nullptr;
    liveDirty_ = true;
  }
  for (int h = 0; h < Component::kHookCount; ++h) {
    HookList& list = hooks_[h];
    const uint32_t i = c->hookIndex_[h];
    // An index that was never set is ~0 and fails the range test, and the comparison makes sure
    // that the slot still belongs to this component.
    if (i < list.items.size() && list.items[i] == c) {
      list.items[i] = nullptr;
      list.dirty = true;
    }
  }
  if (!c->started_)
    for (auto& p : pendingStart_)
      if (p == c) p = nullptr;
  c->Kill();
  // The component stays in its owner's list for now, since callers may be looping over it;
  // ProcessDestruction takes it out.
  if (owner) componentCompaction_.push_back(owner);
}

void Engine::DestroyObjectNow(GameObject* go) {
  if (go->Killed()) return;
  std::vector<GameObject*> tree;
  CollectTree(go, tree);
  // Deactivate first so OnDisable runs before OnDestroy, parents first.
  for (GameObject* g : tree) g->destroyPending_ = true;
  if (go->activeInHierarchy_) go->RefreshActive(false);
  // Systems hear of the loss while the components still exist and can be looked up.
  for (auto& [o, s] : systems_)
    for (GameObject* g : tree) s->OnObjectDestroyed(*g);
  for (GameObject* g : tree)
    for (size_t i = 0; i < g->components_.size(); ++i) DestroyComponentNow(g->components_[i].get());
  // Detach from the hierarchy.
  Transform& t = go->transform_;
  if (t.parent_) {
    std::erase(t.parent_->children_, &t);
    t.parent_ = nullptr;
  }
  Scene* s = go->scene_;
  // Handles to the objects end only here, after the hooks, so OnDisable and OnDestroy can still
  // reach the object and its transform.
  for (GameObject* g : tree) {
    g->transform_.Kill();
    g->Kill();
    if (s) {
      std::unique_ptr<GameObject> owned = s->Release(g);
      if (owned) graveyardObjects_.push_back(std::move(owned));
    }
  }
}

void Engine::ProcessDestruction() {
  if (!delayed_.empty()) {
    for (size_t i = 0; i < delayed_.size();) {
      if (delayed_[i].at <= clock_.time) {
        Object* o = delayed_[i].target.GetObject();
        // The last entry fills the gap and `i` stays put, so the moved entry is tested next; the
        // order of the list does not matter.
        delayed_[i] = delayed_.back();
        delayed_.pop_back();
        if (o) Destroy(o);
      } else {
        ++i;
      }
    }
  }
  // Destroying may queue more (OnDestroy of one destroying another).
  for (size_t i = 0; i < destroyQueue_.size(); ++i) {
    // Reads null when an earlier entry already took this object with it, such as a child queued
    // after its parent.
    Object* o = destroyQueue_[i].GetObject();
    if (o) DestroyImmediate(o);
  }
  destroyQueue_.clear();

  for (auto& ref : componentCompaction_) {
    GameObject* g = ref.get();
    if (!g) continue;
    for (size_t i = 0; i < g->components_.size();) {
      if (g->components_[i]->destroyed_) {
        graveyardComponents_.push_back(std::move(g->components_[i]));
        g->components_.erase(g->components_.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }
  componentCompaction_.clear();
  // Memory of what was destroyed during the frame is released here, so raw pointers kept in the
  // frame's loops stay readable up to this point.
  graveyardComponents_.clear();
  graveyardObjects_.clear();
  CompactLive();
  std::erase(pendingStart_, nullptr);
}

void Engine::CompactLive() {
  for (int h = 0; h < Component::kHookCount; ++h) {
    HookList& list = hooks_[h];
    if (!list.dirty) continue;
    std::erase(list.items, nullptr);
    // The stored indices are how a component finds its slot when it is destroyed, so they must
    // follow each compaction. Erasing keeps the order, and so the order in which components run.
    for (size_t i = 0; i < list.items.size(); ++i) list.items[i]->hookIndex_[h] = static_cast<uint32_t>(i);
    list.dirty = false;
  }
  if (!liveDirty_) return;
  std::erase(live_, nullptr);
  for (size_t i = 0; i < live_.size(); ++i) live_[i]->liveIndex_ = i;
  liveDirty_ = false;
}

size_t Engine::liveComponents() const {
  size_t n = 0;
  // Slots cleared since the last compaction are skipped.
  for (auto* c : live_) n += c != nullptr;
  return n;
}

// ---------------------------------------------------------------- scenes

void Engine::SetBuildList(std::vector<SceneEntry> entries) { buildList_ = std::move(entries); }

const SceneEntry* Engine::BuildEntry(int i) const {
  return i >= 0 && i < sceneCountInBuildSettings() ? &buildList_[static_cast<size_t>(i)] : nullptr;
}

// Builds the scene with nothing awake, lists it, then activates its roots. Returns null for an
// index outside the build list or a builder that reports failure.
Scene* Engine::LoadSceneImmediate(int buildIndex) {
  const SceneEntry* entry = BuildEntry(buildIndex);
  if (!entry) {
    Log::Error(Str("Scene with build index ", buildIndex, " is not in the build list"));
    return nullptr;
  }
  auto scene = std::make_unique<Scene>(entry->name, buildIndex, false);
  Scene* s = scene.get();
  // Saved and put back, so a builder that loads another scene goes on filling its own afterwards.
  Scene* prevBuilding = building_;
  building_ = s;
  // An entry without a builder counts as a success and gives an empty scene.
  bool ok = !entry->builder || entry->builder(*s);
  building_ = prevBuilding;
  if (!ok) {
    Log::Error(Str("Scene '", entry->name, "' (build index ", buildIndex, ") failed to load"));
    while (!s->roots_.empty()) DestroyObjectNow(s->roots_.back());
    graveyardObjects_.clear();
    return nullptr;
  }
  scenes_.push_back(std::move(scene));
  if (!active_) active_ = s;
  // From here on new objects in the scene wake at once; during the build they were left asleep so
  // that Awake sees a finished scene.
  s->running_ = true;
  s->loaded_ = true;
  // A snapshot: Awake may move objects out of the scene (kept across loads).
  std::vector<Ref<GameObject>> roots(s->roots_.begin(), s->roots_.end());
  for (auto& r : roots)
    if (GameObject* g = r.get()) g->RefreshActive(true);
  // Listeners are told after Awake and OnEnable but before the Start calls, which wait for
  // RunStarts.
  sceneLoaded_.Invoke(s);
  return s;
}

// Nothing is loaded in the background: the whole load happens in ProcessSceneOps at the start of a
// later frame that is not paused.
std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  if (!BuildEntry(buildIndex)) {
    Log::Error(Str("Scene with build index ", buildIndex, " cannot be loaded: not in the build list"));
    op->failed_ = true;
    // Still completes on a later frame, as every load does.
  }
  sceneOps_.push_back({true, buildIndex, nullptr, op});
  return op;
}

std::shared_ptr<AsyncOperation> Engine::UnloadSceneAsync(Scene* scene) {
  auto op = std::make_shared<AsyncOperation>();
  bool known = false;
  // Compares pointers only, so a stale scene pointer is not followed; the flag below then refuses
  // a second unload of the same scene.
  for (auto& s : scenes_) known |= s.get() == scene;
  if (!known || scene->unloading_) {
    Log::Error("UnloadSceneAsync: the scene is not loaded");
    return nullptr;
  }
  scene->unloading_ = true;
  op->scene_ = scene;
  sceneOps_.push_back({false, scene->buildIndex(), scene, op});
  return op;
}

void Engine::ProcessSceneOps() {
  if (sceneOps_.empty()) return;
  std::vector<SceneOp> ops;
  // Loads and unloads asked for by builders, hooks or listeners go into the emptied list and wait
  // for the next frame.
  ops.swap(sceneOps_);
  for (auto& op : ops) {
    if (op.load) {
      Scene* s = op.op->failed_ ? nullptr : LoadSceneImmediate(op.buildIndex);
      op.op->failed_ = s == nullptr;
      op.op->scene_ = s;
      op.op->Complete();
    } else {
      Scene* s = op.scene;
      while (!s->roots_.empty()) DestroyObjectNow(s->roots_.back());
      // Objects parented under other scenes' roots are gone with their roots.
      while (!s->objects_.empty()) DestroyObjectNow(s->objects_.back().get());
      graveyardObjects_.clear();
      graveyardComponents_.clear();
      auto it = std::find_if(scenes_.begin(), scenes_.end(), [s](auto& p) { return p.get() == s; });
      // Taken off the list but kept alive, so sceneUnloaded_ listeners still get a valid scene
      // that GetSceneAt no longer returns.
      std::unique_ptr<Scene> owned = std::move(*it);
      scenes_.erase(it);
      // The oldest scene still loaded takes over as the active one.
      if (active_ == s) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
      op.op->scene_ = nullptr;
      sceneUnloaded_.Invoke(s);
      owned.reset();
      op.op->Complete();
    }
  }
  CompactLive();
}

Scene* Engine::GetSceneAt(int index) const {
  return index >= 0 && index < sceneCount() ? scenes_[static_cast<size_t>(index)].get() : nullptr;
}

Scene* Engine::GetSceneByBuildIndex(int buildIndex) const {
  for (auto& s : scenes_)
    if (s->buildIndex() == buildIndex) return s.get();
  return nullptr;
}

void Engine::SetActiveScene(Scene* s) {
  if (s) active_ = s;
}

// Visits loaded scenes and then kept objects, leaving templates out. The callback must not create,
// move or destroy objects, as the lists are being walked.
void Engine::ForEachSceneObject(const std::function<void(GameObject&)>& fn) const {
  for (auto& s : scenes_)
    for (auto& o : s->objects_)
      if (!o->Killed()) fn(*o);
  for (auto& o : keep_->objects_)
    if (!o->Killed()) fn(*o);
}

// The first match wins, in load order with kept objects last. The walk goes on to the end even
// after a match, so callers should keep the result instead of asking each frame.
GameObject* Engine::FindActive(std::string_view name) const {
  GameObject* found = nullptr;
  ForEachSceneObject([&](GameObject& g) {
    if (!found && g.activeInHierarchy() && g.name == name) found = &g;
  });
  return found;
}

// ---------------------------------------------------------------- routines

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
  if (!routine.valid()) return {};
  if (!owner || !owner->owner_ || !owner->owner_->activeInHierarchy()) {
    Log::Warning(Str("Routine could not be started: '", owner ? owner->name() : std::string("?"), "' is inactive"));
    return {};
  }
  size_t index;
  if (!freeRoutines_.empty()) {
    index = freeRoutines_.back();
    // Slots are used again; the generation in the handle tells their users apart.
    freeRoutines_.pop_back();
  } else {
    index = routines_.size();
    routines_.emplace_back();
    // Every slot can come back to the free list without it growing later.
    if (freeRoutines_.capacity() < routines_.size()) freeRoutines_.reserve(routines_.size() * 2);
  }
  RoutineEntry& e = routines_[index];
  e.active = true;
  e.stopRequested = false;
  e.owner = owner;
  e.ownerRef = owner;
  // The entry owns the coroutine from here, and FreeEntry destroys it. Resuming goes through
  // `current`, while the end is judged by `top`.
  e.top = routine.release();
  e.current = e.top;
  e.top.promise().current = &e.current;
  // Keeps RunRoutines from resuming it a second time in the frame it was started.
  e.resumedFrame = clock_.frameCount;
  ++runningRoutines_;
  ++owner->routineCount_;
  // Generation in the upper half, slot in the lower: generation 3 in slot 5 gives
  // 0x0000000300000005.
  RoutineHandle h{(static_cast<uint64_t>(e.gen) << 32) | static_cast<uint64_t>(index)};
  // The routine runs at once up to its first wait. If it ends there the slot is freed below, and
  // the returned handle no longer matches anything.
  ResumeEntry(e);
  if (e.active && (e.top.done() || e.stopRequested)) FreeEntry(index);
  return h;
}

void Engine::ResumeEntry(RoutineEntry& e) {
  // A routine may start another while it runs, so the outer entry is remembered and put back.
  RoutineEntry* prev = runningEntry_;
  runningEntry_ = &e;
  e.current.promise().wait = WaitKind::None;
  e.current.resume();
  runningEntry_ = prev;
}

void Engine::FreeEntry(size_t index) {
  RoutineEntry& e = routines_[index];
  if (!e.active) return;
  // A coroutine's frame cannot be destroyed while it is executing, so a routine that stops itself
  // is only marked, and whoever resumed it frees it afterwards.
  if (runningEntry_ == &e) {
    e.stopRequested = true;  // freed once it suspends
    return;
  }
  e.active = false;
  e.stopRequested = false;
  // A component already gone has no count left to keep.
  if (Component* o = e.ownerRef.get()) --o->routineCount_;
  Routine::Handle top = e.top;
  e.top = {};
  e.current = {};
  e.owner = nullptr;
  e.ownerRef.reset();
  // Makes handles to the old routine stale, so StopRoutine cannot hit the slot's next user.
  ++e.gen;
  --runningRoutines_;
  freeRoutines_.push_back(index);
  // Comes last, when the slot is already consistent, because destructors of the routine's locals
  // may start or stop other routines.
  if (top) top.destroy();
}

void Engine::StopRoutine(RoutineHandle h) {
  if (!h) return;
  size_t index = static_cast<size_t>(h.id & 0xffffffffu);
  uint32_t gen = static_cast<uint32_t>(h.id >> 32);
  if (index < routines_.size() && routines_[index].active && routines_[index].gen == gen) FreeEntry(index);
}

void Engine::StopRoutinesOf(Component* owner) {
  // Called for each component that is switched off or destroyed, so the counts spare the scan for
  // those without routines.
  if (runningRoutines_ == 0 || owner->routineCount_ == 0) return;
  for (size_t i = 0; i < routines_.size() && owner->routineCount_ > 0; ++i)
    if (routines_[i].active && routines_[i].owner == owner) FreeEntry(i);
}

void Engine::RunRoutines() {
  // Routines started during this loop are not resumed by it: new slots lie past `n`, and reused
  // ones carry this frame's number.
  const size_t n = routines_.size();
  const long long frame = clock_.frameCount;
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& e = routines_[i];
    if (!e.active || e.resumedFrame == frame) continue;
    Component* owner = e.ownerRef.get();
    if (!owner || !owner->gameObject()->activeInHierarchy()) {
      FreeEntry(i);
      continue;
    }
    auto& p = e.current.promise();
    bool ready = false;
    switch (p.wait) {
      case WaitKind::None:
      case WaitKind::Frame: ready = true; break;
      case WaitKind::GameSeconds: ready = clock_.time >= p.deadline; break;
      case WaitKind::RealSeconds: ready = clock_.realtimeSinceStartup >= p.deadline; break;
      // An empty condition counts as met, so the routine goes on instead of waiting forever.
      case WaitKind::Until: ready = !p.condition || p.condition(); break;
      case WaitKind::While: ready = !p.condition || !p.condition(); break;
    }
    if (!ready) continue;
    // Releases what the condition captured before the routine moves on; the promise is not touched
    // after the resume, which may end it.
    if (p.wait == WaitKind::Until || p.wait == WaitKind::While) p.condition = nullptr;
    e.resumedFrame = frame;
    ResumeEntry(e);
    if (e.active && (e.top.done() || e.stopRequested)) FreeEntry(i);
  }
}

// ---------------------------------------------------------------- fronts

GameObject* NewObject(std::string name, Transform* parent) { return Engine::Get().NewObject(std::move(name), parent); }
// The creating calls need a live engine, while the destroying ones below do nothing without one,
// so late clean-up can still call them.
GameObject* NewTemplate(std::string name) { return Engine::Get().NewTemplate(std::move(name)); }
GameObject* Instantiate(const GameObject& original, Transform* parent) {
  return Engine::Get().Instantiate(original, parent);
}
GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
  return Engine::Get().Instantiate(original, position, rotation, parent);
}
void Destroy(Object* o, float delaySeconds) {
  if (Engine* e = Engine::TryGet()) e->Destroy(o, delaySeconds);
}
void DestroyImmediate(Object* o) {
  if (Engine* e = Engine::TryGet()) e->DestroyImmediate(o);
}
void DontDestroyOnLoad(GameObject* go) {
  if (Engine* e = Engine::TryGet()) e->DontDestroyOnLoad(go);
}

// ---------------------------------------------------------------- time

float Time::timeScale() { return Engine::Get().clock().timeScale; }
// Time cannot run backwards: a scale of -0.5 is stored as 0, which stops game time.
void Time::SetTimeScale(float s) { Engine::Get().clock().timeScale = s < 0 ? 0 : s; }
float Time::deltaTime() { return Engine::Get().clock().deltaTime; }
float Time::unscaledDeltaTime() { return Engine::Get().clock().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Engine::Get().clock().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float s) {
  // Zero or less is ignored and the old step stays, as the frame loop runs no fixed steps without
  // a positive length.
  if (s > 0) Engine::Get().clock().fixedDeltaTime = s;
}
double Time::time() { return Engine::Get().clock().time; }
double Time::unscaledTime() { return Engine::Get().clock().unscaledTime; }
double Time::fixedTime() { return Engine::Get().clock().fixedTime; }
double Time::realtimeSinceStartup() { return Engine::Get().clock().realtimeSinceStartup; }
long long Time::frameCount() { return Engine::Get().clock().frameCount; }

}  // namespace eng
