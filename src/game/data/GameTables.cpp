/*
 * Loads the data tables from JSON and refuses malformed content with a message naming the file and
 * the place in it. Each text is parsed, wrapped in a Node that carries its JSON pointer, and given
 * to the Read overload for its table type. A failed check throws a Fault, which ReadText turns
 * into an error text and a false result. CrossCheck then compares the tables that refer to each
 * other. Both entry points fill a local GameTables and move it to the caller's only on success, so
 * a failure leaves the caller's tables as they were.
 */
#include "game/data/GameTables.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/data/SafeInput.h"

namespace game {
namespace {

using Json = nlohmann::json;

// A fault found while reading a table: the JSON pointer of the value and what
// is wrong with it.
struct Fault {
  std::string path;
  std::string message;
};

// The phrases carry their article because the messages place them straight after "found".
std::string_view KindOf(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number with a fraction";
    default: return "an unreadable value";
  }
}

// A value of a table file together with its JSON pointer, with checked reads.
class Node {
 public:
  Node(const Json& j, std::string path) : j_(j), path_(std::move(path)) {}

  // The root has an empty path, shown as "/". Being noreturn, it lets Enum end without a return
  // statement.
  [[noreturn]] void Fail(const std::string& message) const { throw Fault{path_.empty() ? "/" : path_, message}; }

  // Steps into a required member and extends the pointer, so a fault further down reads like
  // "/Datas/3/Id". A missing key is reported at the object, as there is no value to point to.
  Node operator[](const char* key) const {
    RequireObject();
    auto it = j_.find(key);
    if (it == j_.end()) Fail(eng::Str("missing key \"", key, "\""));
    return Node(*it, path_ + "/" + key);
  }
  // Callers take i from ArraySize. Past the end, at() would throw a library exception, which
  // ReadText reports as unreadable.
  Node operator[](size_t i) const { return Node(j_.at(i), path_ + "/" + std::to_string(i)); }

  void RequireObject() const {
    if (!j_.is_object()) Fail(eng::Str("expected an object, found ", KindOf(j_)));
  }
  // Every key of the object must be one of `keys` (catches misspelt keys).
  void OnlyKeys(std::initializer_list<std::string_view> keys) const {
    RequireObject();
    for (auto it = j_.begin(); it != j_.end(); ++it) {
      bool known = false;
      for (std::string_view k : keys) known |= it.key() == k;
      // A Node is made for the offending member so that the pointer in the message ends in the
      // unknown key.
      if (!known) Node(*it, path_ + "/" + it.key()).Fail("unknown key");
    }
  }
  // Calls fn(key, value) for every member of the object.
  void ForEachMember(const std::function<void(const std::string&, const Node&)>& fn) const {
    RequireObject();
    for (auto it = j_.begin(); it != j_.end(); ++it) fn(it.key(), Node(*it, path_ + "/" + it.key()));
  }

  // Checks the kind and the least length before returning the size, so callers can size their
  // vectors from it. With the default of 0 an empty array passes.
  size_t ArraySize(size_t atLeast = 0) const {
    if (!j_.is_array()) Fail(eng::Str("expected an array, found ", KindOf(j_)));
    if (j_.size() < atLeast)
      Fail(eng::Str("expected at least ", atLeast, atLeast == 1 ? " entry" : " entries", ", found ", j_.size()));
    return j_.size();
  }

  // Only integers pass: 3 is accepted, but 3.0 is parsed as a float and refused. The bounds
  // default to those of int and the callers here raise only the lower one, so the final cast loses
  // nothing.
  int Int(int64_t min = std::numeric_limits<int>::min(), int64_t max = std::numeric_limits<int>::max()) const {
    if (!j_.is_number_integer()) Fail(eng::Str("expected an integer, found ", KindOf(j_)));
    // Read as signed, an unsigned value above INT64_MAX would wrap to a negative number. It is
    // held at INT64_MAX instead, which the range check then refuses as long as max is an int
    // limit.
    int64_t v = j_.is_number_unsigned() && j_.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX
                                                                                                 : j_.get<int64_t>();
    if (v < min || v > max) Fail(eng::Str("expected a value from ", min, " to ", max, ", found ", v));
    return static_cast<int>(v);
  }

  // A non-empty string (names of sprites, clips, texts).
  std::string Name() const {
    if (!j_.is_string()) Fail(eng::Str("expected a string, found ", KindOf(j_)));
    std::string s = j_.get<std::string>();
    if (s.empty()) Fail("expected a non-empty string");
    return s;
  }

  // An empty array fails unless the caller lowers atLeast, and a bad entry is reported under its
  // own index.
  std::vector<std::string> Names(size_t atLeast = 1) const {
    std::vector<std::string> out(ArraySize(atLeast));
    for (size_t i = 0; i < out.size(); ++i) out[i] = (*this)[i].Name();
    return out;
  }

  // An enumeration member written by name; `count` members, named by ToString.
  template <class E>
  E Enum(int count, std::string_view (*toString)(E)) const {
    std::string name = Name();
    std::string known;
    for (int i = 0; i < count; ++i) {
      std::string_view n = toString(static_cast<E>(i));
      // A number without a name is neither matched nor listed among the expected names.
      if (n.empty()) continue;
      if (n == name) return static_cast<E>(i);
      known += known.empty() ? "" : ", ";
      known += n;
    }
    Fail(eng::Str("unknown name \"", name, "\" (expected one of ", known, ")"));
  }

  // An object keyed by every member name of an enumeration, exactly once:
  // returns the values in enumeration order.
  template <class E>
  std::vector<std::string> NamesByEnum(int count, std::string_view (*toString)(E)) const {
    RequireObject();
    std::vector<std::string> out(static_cast<size_t>(count));
    // First pass: refuses keys that name no member, before any value is read.
    ForEachMember([&](const std::string& key, const Node&) {
      bool known = false;
      for (int i = 0; i < count; ++i) known |= toString(static_cast<E>(i)) == key;
      if (!known) Node(j_.at(key), path_ + "/" + key).Fail("unknown key");
    });
    // Second pass: asking for each member in turn makes a missing one fail by name. Each value
    // lands at the index equal to its enumeration value, which is how DataBrokenAnim::Get finds
    // it.
    for (int i = 0; i < count; ++i) {
      std::string key(toString(static_cast<E>(i)));
      out[static_cast<size_t>(i)] = (*this)[key.c_str()].Name();
    }
    return out;
  }

 private:
  // A reference, so the parsed document must outlive every Node made from it; ReadText keeps it
  // alive for the whole read.
  const Json& j_;
  std::string path_;
};

// The numbers are the flag values of TypeUnlockSkin, hence the gaps. A new flag must also be added
// to the loop and the message in ReadShopList.
std::string_view ToStringUnlock(int i) {
  switch (i) {
    case 0: return "NONE";
    case 2: return "SPIN";
    case 4: return "COIN";
    case 8: return "VIDEO";
    default: return {};
  }
}

// Indexed by the enumeration value. The count of 3 is repeated in the loop that reads the reminder
// texts, so the two must change together.
std::string_view ToStringNoti(TypeNoti v) {
  static constexpr std::string_view kNames[] = {"None", "Spin", "Open_App"};
  int i = static_cast<int>(v);
  return i >= 0 && i < 3 ? kNames[i] : std::string_view{};
}

void Read(const Node& n, DataTexture& t) {
  // Runs before the lookups, so a misspelt key is reported as unknown where it stands and not as a
  // missing key of the object.
  n.OnlyKeys({"ListIconHats", "ListIconSkins", "IconCoin", "ListIconSprKey"});
  t.ListIconHats = n["ListIconHats"].Names();
  t.ListIconSkins = n["ListIconSkins"].Names();
  t.IconCoin = n["IconCoin"].Name();
  Node keys = n["ListIconSprKey"];
  // Exactly two, because GetIconKey reads index 0 for a collected key and index 1 for an empty
  // slot.
  if (keys.ArraySize() != 2) keys.Fail("expected 2 entries (collected key, empty key slot)");
  t.ListIconSprKey = keys.Names(2);
}

std::vector<DataShop> ReadShopList(const Node& list) {
  std::vector<DataShop> out(list.ArraySize(1));
  for (size_t i = 0; i < out.size(); ++i) {
    Node e = list[i];
    e.OnlyKeys({"idSkin", "typeUnlock", "numberVideoUnlock", "numberCoinUnlock", "levelUnlock", "model"});
    DataShop& d = out[i];
    d.idSkin = e["idSkin"].Int(0);
    // Ids must equal positions: the third entry has to carry idSkin 2. CrossCheck relies on this
    // when it takes the list's length as the limit for skin ids.
    if (d.idSkin != static_cast<int>(i))
      e["idSkin"].Fail(eng::Str("expected ", i, " (skin-number order), found ", d.idSkin));
    // Flags as a list of names: [] or ["NONE"] for none, ["VIDEO", "COIN"], ...
    Node flags = e["typeUnlock"];
    d.typeUnlock = 0;
    for (size_t f = 0, n = flags.ArraySize(); f < n; ++f) {
      std::string name = flags[f].Name();
      // Starts at -1 because 0 is a real result, the value of NONE.
      int value = -1;
      for (int bit : {0, 2, 4, 8})
        if (ToStringUnlock(bit) == name) value = bit;
      if (value < 0) flags[f].Fail("unknown name \"" + name + "\" (expected one of NONE, SPIN, COIN, VIDEO)");
      // ["VIDEO", "COIN"] gives 8 | 4 = 12. Repeating a name changes nothing, and NONE adds
      // nothing beside other names.
      d.typeUnlock |= value;
    }
    d.numberVideoUnlock = e["numberVideoUnlock"].Int(0);
    d.numberCoinUnlock = e["numberCoinUnlock"].Int(0);
    d.levelUnlock = e["levelUnlock"].Int(0);
    d.model = e["model"].Name();
  }
  return out;
}

void Read(const Node& n, DataShopSkin& t) {
  n.OnlyKeys({"listDataShopHats", "listDataShopSkins"});
  t.listDataShopHats = ReadShopList(n["listDataShopHats"]);
  t.listDataShopSkins = ReadShopList(n["listDataShopSkins"]);
}

void Read(const Node& n, DataRewardEndGame& t) {
  n.OnlyKeys({"Datas"});
  Node list = n["Datas"];
  t.Datas.resize(list.ArraySize(1));
  for (size_t i = 0; i < t.Datas.size(); ++i) {
    Node e = list[i];
    e.OnlyKeys({"Type", "Id", "NumberWin"});
    // Only the values 0 and 1 can be named here. CrossCheck treats whatever is not WEAPON as a
    // bullet skin, so a larger count would need a change there too.
    t.Datas[i].Type = e["Type"].Enum<TypeEquipment>(2, &game::ToString);
    // Only the lower limit can be checked here; the upper one depends on the shop table and is
    // left to CrossCheck.
    t.Datas[i].Id = e["Id"].Int(0);
    // The reward bar divides by it.
    t.Datas[i].NumberWin = e["NumberWin"].Int(1);
  }
}

void Read(const Node& n, DataGunItemReward& t) {
  n.OnlyKeys({"DestroyGunItemList"});
  Node list = n["DestroyGunItemList"];
  t.DestroyGunItemList.resize(list.ArraySize(1));
  for (size_t i = 0; i < t.DestroyGunItemList.size(); ++i) {
    Node e = list[i];
    e.OnlyKeys({"GunIcon", "GunTypeName"});
    t.DestroyGunItemList[i].GunIcon = e["GunIcon"].Name();
    GunTypeName g = e["GunTypeName"].Enum<GunTypeName>(5, &game::ToString);
    // Normal is a proper member name, so Enum accepts it and it has to be refused separately.
    if (g == GunTypeName::Normal) e["GunTypeName"].Fail("the rifle is not a special weapon");
    t.DestroyGunItemList[i].GunTypeName = g;
  }
}

void Read(const Node& n, DataBrokenAnim& t) {
  n.OnlyKeys({"BrokenAnimList"});
  t.BrokenAnimList = n["BrokenAnimList"].NamesByEnum<AnimOverrideName>(kAnimOverrideNameCount, &game::ToString);
}

void Read(const Node& n, DataEmojiType& t) {
  n.OnlyKeys({"HappyEmojiIcon", "SadEmojiIcon"});
  // Each list needs at least one icon, but the two may differ in length.
  t.HappyEmojiIcon = n["HappyEmojiIcon"].Names();
  t.SadEmojiIcon = n["SadEmojiIcon"].Names();
}

void Read(const Node& n, DataTypeEnemyIcon& t) {
  n.OnlyKeys({"DataEnemyIconList"});
  t.DataEnemyIconList = n["DataEnemyIconList"].NamesByEnum<TypeEnemyIcon>(kTypeEnemyIconCount, &game::ToString);
}

void Read(const Node& n, DataNotification& t) {
  n.OnlyKeys({"DictDataNoti"});
  Node dict = n["DictDataNoti"];
  // Goes through the members present instead of asking for each kind, so None and Spin may be left
  // out.
  dict.ForEachMember([&](const std::string& key, const Node& value) {
    TypeNoti kind = TypeNoti::None;
    bool known = false;
    for (int i = 0; i < 3; ++i)
      if (ToStringNoti(static_cast<TypeNoti>(i)) == key) {
        kind = static_cast<TypeNoti>(i);
        known = true;
      }
    if (!known) value.Fail("unknown key (expected None, Spin or Open_App)");
    value.OnlyKeys({"ListTitles", "ListContents"});
    // The reminder picks one of each at random: neither may be empty.
    t.DictDataNoti[kind] = DataNoti{value["ListTitles"].Names(), value["ListContents"].Names()};
  });
  // Called for its check alone: the lookup fails when the key is missing, and the result is not
  // used.
  dict["Open_App"];  // the daily reminder needs its texts
}

// Reads one file into `table`; a Fault or an error text on failure.
template <class Table>
bool ReadText(const std::string& file, std::string_view content, Table& table, std::string* error) {
  // The error pointer may be null; the caller then learns only that the read failed.
  auto fail = [&](const std::string& what) {
    if (error) *error = file + ": " + what;
    return false;
  };
  std::string why;
  Json j;
  if (!eng::ParseJson(content, j, &why)) return fail(why);
  try {
    // The table's type picks the Read overload, so a new table type needs its own. Fields read
    // before a fault stay in the table, which is why the entry points pass in parts of a local
    // copy.
    Read(Node(j, ""), table);
  } catch (const Fault& f) {
    return fail(f.path + ": " + f.message);
  } catch (const std::exception& e) {
    // Fault does not derive from std::exception, so this handler sees only other errors, such as
    // those thrown by the JSON library.
    return fail(std::string("unreadable: ") + e.what());
  }
  return true;
}

template <class Table>
bool LoadFile(const std::string& dir, const char* name, Table& table, std::string* error) {
  const std::string file = dir + "/" + name;
  std::string content;
  std::string why;
  if (!eng::ReadFileLimited(file, 4u << 20, content, &why)) {
    if (error) *error = file + ": " + why;
    return false;
  }
  return ReadText(file, content, table, error);
}

// Faults between tables (a reward naming a skin the shop does not have, ...).
bool CrossCheck(const std::string& dir, const GameTables& t, std::string* error) {
  auto fail = [&](const char* file, const std::string& path, const std::string& what) {
    if (error) *error = dir + "/" + file + ": " + path + ": " + what;
    return false;
  };
  const size_t hats = t.DataShopSkin.listDataShopHats.size();
  const size_t skins = t.DataShopSkin.listDataShopSkins.size();
  // Icons are found by skin id, so each skin needs one; spare icons are allowed.
  if (t.DataTexture.ListIconHats.size() < hats)
    return fail("DataTexture.json", "/ListIconHats",
                eng::Str("has ", t.DataTexture.ListIconHats.size(), " icons for ", hats, " weapon skins"));
  if (t.DataTexture.ListIconSkins.size() < skins)
    return fail("DataTexture.json", "/ListIconSkins",
                eng::Str("has ", t.DataTexture.ListIconSkins.size(), " icons for ", skins, " bullet skins"));
  for (size_t i = 0; i < t.DataRewardEndGame.Datas.size(); ++i) {
    const RewardEndGame& r = t.DataRewardEndGame.Datas[i];
    const size_t count = r.Type == TypeEquipment::WEAPON ? hats : skins;
    // Read has already refused negative ids, so the cast cannot wrap. With 12 skins, ids 0 to 11
    // pass and 12 fails.
    if (static_cast<size_t>(r.Id) >= count)
      return fail("DataRewardEndGame.json", eng::Str("/Datas/", i, "/Id"),
                  eng::Str("no ", r.Type == TypeEquipment::WEAPON ? "weapon" : "bullet", " skin ", r.Id,
                           " in DataShopSkin.json"));
  }
  return true;
}

}  // namespace

bool LoadTables(const std::string& dir, GameTables& tables, std::string* error) {
  GameTables t;
  // The chain stops at the first failure, so the error text describes that one alone, and
  // CrossCheck runs only when all eight tables have been read.
  bool ok = LoadFile(dir, "DataTexture.json", t.DataTexture, error) &&
            LoadFile(dir, "DataShopSkin.json", t.DataShopSkin, error) &&
            LoadFile(dir, "DataRewardEndGame.json", t.DataRewardEndGame, error) &&
            LoadFile(dir, "DataGunItemReward.json", t.DataGunItemReward, error) &&
            LoadFile(dir, "DataBrokenAnim.json", t.DataBrokenAnim, error) &&
            LoadFile(dir, "DataEmojiType.json", t.DataEmojiType, error) &&
            LoadFile(dir, "DataTypeEnemyIcon.json", t.DataTypeEnemyIcon, error) &&
            LoadFile(dir, "DataNotification.json", t.DataNotification, error) && CrossCheck(dir, t, error);
  if (!ok) return false;
  tables = std::move(t);
  return true;
}

// Replaces one table, chosen by its file name, with text already in memory. It starts from a copy
// of the caller's tables so that CrossCheck sees the new table beside the others. Order therefore
// matters when filling empty tables: shop skins are refused until enough icons are there, and
// rewards until the skins they name exist.
bool ReadTableText(const std::string& name, std::string_view text, GameTables& tables, std::string* error) {
  GameTables t = tables;
  bool ok;
  if (name == "DataTexture.json")
    ok = ReadText(name, text, t.DataTexture, error);
  else if (name == "DataShopSkin.json")
    ok = ReadText(name, text, t.DataShopSkin, error);
  else if (name == "DataRewardEndGame.json")
    ok = ReadText(name, text, t.DataRewardEndGame, error);
  else if (name == "DataGunItemReward.json")
    ok = ReadText(name, text, t.DataGunItemReward, error);
  else if (name == "DataBrokenAnim.json")
    ok = ReadText(name, text, t.DataBrokenAnim, error);
  else if (name == "DataEmojiType.json")
    ok = ReadText(name, text, t.DataEmojiType, error);
  else if (name == "DataTypeEnemyIcon.json")
    ok = ReadText(name, text, t.DataTypeEnemyIcon, error);
  else if (name == "DataNotification.json")
    ok = ReadText(name, text, t.DataNotification, error);
  else {
    if (error) *error = name + ": not a table";
    return false;
  }
  // No directory is involved here, so cross-check messages name the file as, for example,
  // "./DataTexture.json".
  if (!ok || !CrossCheck(".", t, error)) return false;
  tables = std::move(t);
  return true;
}

}  // namespace game
