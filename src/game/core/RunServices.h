#pragma once
// What one run of the game keeps: the services behind the game's Instance()
// names (SoundManager::Instance(), GameManager::Instance(), ...), the play
// state and the caches that belong to a run. It sits in the current engine's
// run slot: made on first use, gone with the engine, so a new run starts
// with nothing left of the one before and nobody resets anything. Main
// thread only, as the engine's objects are.
//
//   struct Counter { int made = 0; };
//   if (Counter* c = RunServices::Find<Counter>()) ++c->made;
#include <cstddef>
#include <memory>
#include <vector>

namespace eng {
class Engine;
template <class T>
class Ref;
}  // namespace eng

namespace game {

class RunServices {
 public:
  RunServices() = default;
  RunServices(const RunServices&) = delete;
  RunServices& operator=(const RunServices&) = delete;
  // Entries go in the reverse order of their making.
  ~RunServices();

  // The current engine's run; null when no engine is current.
  static RunServices* Current();

  // The run's T, made with T() on first use; null when no engine is current.
  template <class T>
  static T* Find() {
    RunServices* run = Current();
    return run ? &run->Get<T>() : nullptr;
  }

  template <class T>
  T& Get() {
    const size_t id = TypeIndex<T>();
    if (id >= entries_.size() || !entries_[id]) {
      std::shared_ptr<void> made = std::make_shared<T>();
      // T() may have made other entries; index again.
      if (id >= entries_.size()) entries_.resize(id + 1);
      entries_[id] = std::move(made);
      order_.push_back(id);
    }
    return *static_cast<T*>(entries_[id].get());
  }

 private:
  static size_t NextTypeIndex();
  // A number per type, the same for every run.
  template <class T>
  static size_t TypeIndex() {
    static const size_t index = NextTypeIndex();
    return index;
  }

  eng::Engine* engine_ = nullptr;  // the engine whose slot holds this run
  std::vector<std::shared_ptr<void>> entries_;
  std::vector<size_t> order_;
};

// The run's handle to its T, behind the Instance() of a class that puts
// itself there when it wakes; null when no engine is current.
template <class T>
eng::Ref<T>* RunInstance() {
  return RunServices::Find<eng::Ref<T>>();
}

}  // namespace game
