#pragma once
// Base of everything a handle can point at (game objects, transforms,
// components). Each live object owns a slot in a global generation table;
// destroying the object bumps the slot's generation, so every Ref<T> that
// still names it reads as empty. Copies get a fresh slot.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace eng {

class Object {
 public:
  Object();
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  uint32_t HandleSlot() const { return slot_; }
  // Order of creation, never reused. Orderings that must replay the same
  // (contact callbacks) use it: slots are recycled, so their order depends
  // on what unrelated objects were made and destroyed before.
  uint64_t CreationSerial() const { return serial_; }
  // Ends the object's identity now: every handle to it reads empty. The
  // memory may be freed later (the engine frees destroyed objects at the
  // end of the frame, so code running inside them can return safely).
  void Kill();
  bool Killed() const { return killed_; }
  uint32_t HandleGeneration() const { return gen_; }

  // True while the slot still holds this object's generation.
  static bool Alive(uint32_t slot, uint32_t gen);
  // Live objects, for leak checks in tests.
  static size_t LiveCount();

 private:
  uint32_t slot_;
  uint32_t gen_;
  uint64_t serial_;
  bool killed_ = false;
};

// Untyped handle; the field visitor remaps these inside copied templates.
class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(Object* o) { Reset(o); }
  void Reset(Object* o) {
    obj_ = o;
    slot_ = o ? o->HandleSlot() : 0;
    gen_ = o ? o->HandleGeneration() : 0;
  }
  Object* GetObject() const { return obj_ && Object::Alive(slot_, gen_) ? obj_ : nullptr; }
  // The pointer it was made from, even if dead (identity for maps).
  Object* RawObject() const { return obj_; }

 protected:
  Object* obj_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
};

// Non-owning handle that reads empty once its target is destroyed.
template <class T>
class Ref : public RefBase {
 public:
  using element_type = T;
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : RefBase(ToObject(p)) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : Ref(o.get()) {}

  T* get() const { return static_cast<T*>(GetObject()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  void reset() { Reset(nullptr); }

 private:
  static Object* ToObject(T* p) { return p ? static_cast<Object*>(p) : nullptr; }
};

}  // namespace eng
