#pragma once
// One list of a component's fields, written once as `void Fields(FieldVisitor& v)`,
// serves copying templates (handle remapping), loading scenes from JSON, field
// overrides and debug dumps.
//
//   void Fields(eng::FieldVisitor& v) override {
//     v("speed", speed);          // float, int, bool, string, vectors, colours
//     v("target", target);        // Ref<T>
//     v("points", points);        // std::vector of any of these
//     v("attack", attackType);    // enums travel as int
//   }
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace eng {

class FieldVisitor;

template <class T>
concept HasFields = requires(T& t, FieldVisitor& v) {
  t.Fields(v);
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void Visit(const char* name, bool& v) = 0;
  virtual void Visit(const char* name, int& v) = 0;
  virtual void Visit(const char* name, float& v) = 0;
  virtual void Visit(const char* name, double& v) = 0;
  virtual void Visit(const char* name, std::string& v) = 0;
  virtual void Visit(const char* name, glm::vec2& v) = 0;
  virtual void Visit(const char* name, glm::vec3& v) = 0;
  virtual void Visit(const char* name, glm::vec4& v) = 0;
  virtual void Visit(const char* name, glm::quat& v) = 0;
  // `type` is the handle's element type name (for loaders that resolve ids).
  virtual void VisitRef(const char* name, RefBase& r, const char* type) = 0;
  // Lists: returns the size the list must have (a loader may change it),
  // then each element is visited with name "" and EndList closes it.
  virtual size_t BeginList(const char* name, size_t size) = 0;
  virtual void EndList() = 0;
  // Nested plain records (visited with their own Fields).
  virtual bool BeginRecord(const char* name) = 0;  // false: skip the record
  virtual void EndRecord() = 0;

  template <class T>
  void operator()(const char* name, T& v) {
    if constexpr (std::is_enum_v<T>) {
      int i = static_cast<int>(v);
      Visit(name, i);
      v = static_cast<T>(i);
    } else if constexpr (std::is_same_v<T, long> || std::is_same_v<T, long long> || std::is_same_v<T, unsigned>) {
      int i = static_cast<int>(v);
      Visit(name, i);
      v = static_cast<T>(i);
    } else if constexpr (requires { typename T::element_type; } && std::is_base_of_v<RefBase, T>) {
      VisitRef(name, v, RefTypeName<typename T::element_type>());
    } else if constexpr (HasFields<T>) {
      if (BeginRecord(name)) {
        v.Fields(*this);
        EndRecord();
      }
    } else {
      Visit(name, v);
    }
  }

  template <class T>
  void operator()(const char* name, std::vector<T>& list) {
    size_t n = BeginList(name, list.size());
    if (n != list.size()) list.resize(n);
    for (size_t i = 0; i < n; ++i) {
      if constexpr (std::is_same_v<T, bool>) {
        bool b = list[i];
        (*this)("", b);
        list[i] = b;
      } else {
        (*this)("", list[i]);
      }
    }
    EndList();
  }

 private:
  template <class E>
  static const char* RefTypeName() {
    if constexpr (requires { E::kTypeName; })
      return E::kTypeName;
    else
      return "Object";
  }
};

// A visitor that ignores everything but handles: the base for remapping and
// for collecting references.
class RefOnlyVisitor : public FieldVisitor {
 public:
  void Visit(const char*, bool&) override {}
  void Visit(const char*, int&) override {}
  void Visit(const char*, float&) override {}
  void Visit(const char*, double&) override {}
  void Visit(const char*, std::string&) override {}
  void Visit(const char*, glm::vec2&) override {}
  void Visit(const char*, glm::vec3&) override {}
  void Visit(const char*, glm::vec4&) override {}
  void Visit(const char*, glm::quat&) override {}
  size_t BeginList(const char*, size_t size) override { return size; }
  void EndList() override {}
  bool BeginRecord(const char*) override { return true; }
  void EndRecord() override {}
};

}  // namespace eng
