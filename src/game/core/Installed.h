#pragma once
// The one live implementation of an interface that lower folders call up
// through (the game controller, seen by the monsters, weapons and screens).
// The slot holds a provider, not the object: the game controller installs
// `[] { return GameManager::Instance(); }`, so the slot reads null before the
// controller wakes and again once it is destroyed, exactly as the
// controller's own handle does. A test installs its own provider.
namespace game {

template <class I>
class Installed {
 public:
  using Provider = I* (*)();
  static I* Get() { return provider_ ? provider_() : nullptr; }
  static void Install(Provider provider) { provider_ = provider; }

 private:
  static inline Provider provider_ = nullptr;
};

}  // namespace game
