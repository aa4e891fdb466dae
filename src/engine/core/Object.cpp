#include "engine/core/Object.h"

namespace eng {
namespace {
// Slot 0 is never handed out, so a zeroed handle is always empty.
struct Table {
  std::vector<uint32_t> gens{1};
  std::vector<uint8_t> used{1};
  std::vector<uint32_t> freeSlots;
  size_t live = 0;
  uint64_t serial = 0;
};
Table& table() {
  static Table t;
  return t;
}
}  // namespace

Object::Object() {
  Table& t = table();
  if (!t.freeSlots.empty()) {
    slot_ = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(t.gens.size());
    t.gens.push_back(1);
    t.used.push_back(0);
    // Room to free every slot, made while objects are made (at load): a
    // destruction during play never grows the list.
    if (t.freeSlots.capacity() < t.gens.size()) t.freeSlots.reserve(t.gens.capacity());
  }
  t.used[slot_] = 1;
  gen_ = t.gens[slot_];
  serial_ = ++t.serial;
  ++t.live;
}

Object::Object(const Object&) : Object() {}

Object::~Object() { Kill(); }

void Object::Kill() {
  if (killed_) return;
  killed_ = true;
  Table& t = table();
  ++t.gens[slot_];
  t.used[slot_] = 0;
  t.freeSlots.push_back(slot_);
  --t.live;
}

bool Object::Alive(uint32_t slot, uint32_t gen) {
  const Table& t = table();
  return slot < t.gens.size() && t.used[slot] && t.gens[slot] == gen;
}

size_t Object::LiveCount() { return table().live; }

}  // namespace eng
