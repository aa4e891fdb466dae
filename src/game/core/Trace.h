#pragma once
// The game's event trace: every folder reports what happens in play (a shot,
// a hit, a state change, a screen) with one Emit call at the point it
// happens. Nothing listens unless a run asked for a trace or the bot keeps
// its tally: the sink is then installed for the run, and Emit is a null test
// otherwise. An event is a kind and a few named values held by reference,
// built on the stack: emitting allocates nothing, and a sink that wants to
// keep a value copies it before returning.
//
//   trace::Emit(trace::Kind::Hit, {{"target", name}, {"part", part}, {"damage", dmg}, {"headshot", head}});
//
// Sinks see events on the main thread, in the order they happen.
#include <glm/vec3.hpp>
#include <initializer_list>
#include <string_view>

namespace game::trace {

enum class Kind {
  LevelStart,
  LevelEnd,
  Shot,
  Hit,
  PartSevered,
  ArmorBroken,
  EnemyState,
  Throw,
  Bomb,
  HostageState,
  HostageDeath,
  BuildingBroken,
  BuildingCollapse,
  CoinsPaid,
  Ad,
  RewardPaid,
  ScreenOpened,
  ScreenClosed,
};

// The name an event has in a trace file.
constexpr std::string_view KindName(Kind k) {
  switch (k) {
    case Kind::LevelStart: return "level_start";
    case Kind::LevelEnd: return "level_end";
    case Kind::Shot: return "shot";
    case Kind::Hit: return "hit";
    case Kind::PartSevered: return "part_severed";
    case Kind::ArmorBroken: return "armor_broken";
    case Kind::EnemyState: return "monster_state";
    case Kind::Throw: return "throw";
    case Kind::Bomb: return "bomb";
    case Kind::HostageState: return "hostage_state";
    case Kind::HostageDeath: return "hostage_death";
    case Kind::BuildingBroken: return "building_broken";
    case Kind::BuildingCollapse: return "building_collapse";
    case Kind::CoinsPaid: return "coins_paid";
    case Kind::Ad: return "ad";
    case Kind::RewardPaid: return "reward_paid";
    case Kind::ScreenOpened: return "screen_opened";
    case Kind::ScreenClosed: return "screen_closed";
  }
  return "unknown";
}

// One named value of an event.
struct Value {
  enum class Type { Int, Float, Bool, Text, Vec3 };
  std::string_view key;
  Type type = Type::Int;
  long long i = 0;
  double f = 0;
  std::string_view s;
  glm::vec3 v{0.f};

  Value(std::string_view k, int x) : key(k), type(Type::Int), i(x) {}
  Value(std::string_view k, long long x) : key(k), type(Type::Int), i(x) {}
  Value(std::string_view k, float x) : key(k), type(Type::Float), f(x) {}
  Value(std::string_view k, double x) : key(k), type(Type::Float), f(x) {}
  Value(std::string_view k, bool x) : key(k), type(Type::Bool), i(x ? 1 : 0) {}
  Value(std::string_view k, std::string_view x) : key(k), type(Type::Text), s(x) {}
  Value(std::string_view k, const char* x) : key(k), type(Type::Text), s(x ? x : "") {}
  Value(std::string_view k, const glm::vec3& x) : key(k), type(Type::Vec3), v(x) {}
};

struct Event {
  Kind kind;
  std::initializer_list<Value> values;

  // The value named `key`, or null.
  const Value* Find(std::string_view key) const {
    for (const Value& v : values)
      if (v.key == key) return &v;
    return nullptr;
  }
  long long Int(std::string_view key, long long otherwise = 0) const {
    const Value* v = Find(key);
    return v ? v->i : otherwise;
  }
  double Float(std::string_view key, double otherwise = 0) const {
    const Value* v = Find(key);
    return v ? (v->type == Value::Type::Float ? v->f : static_cast<double>(v->i)) : otherwise;
  }
  std::string_view Text(std::string_view key) const {
    const Value* v = Find(key);
    return v ? v->s : std::string_view{};
  }
};

class Sink {
 public:
  virtual ~Sink() = default;
  virtual void OnEvent(const Event& e) = 0;
};

// The installed sink; null when nobody listens.
inline Sink* g_sink = nullptr;
// The level events are stamped with (the level whose scene is loaded).
inline int g_level = 0;

inline bool On() { return g_sink != nullptr; }

inline void Emit(Kind kind, std::initializer_list<Value> values) {
  if (g_sink) g_sink->OnEvent(Event{kind, values});
}

// Installs a sink for a scope and puts the previous one back after.
class ScopedSink {
 public:
  explicit ScopedSink(Sink* s) : previous_(g_sink) { g_sink = s; }
  ~ScopedSink() { g_sink = previous_; }
  ScopedSink(const ScopedSink&) = delete;
  ScopedSink& operator=(const ScopedSink&) = delete;
  Sink* previous() const { return previous_; }

 private:
  Sink* previous_;
};

// Hands every event to two sinks (either may be null).
class Tee : public Sink {
 public:
  Tee(Sink* a, Sink* b) : a_(a), b_(b) {}
  void OnEvent(const Event& e) override {
    if (a_) a_->OnEvent(e);
    if (b_) b_->OnEvent(e);
  }

 private:
  Sink* a_;
  Sink* b_;
};

}  // namespace game::trace
