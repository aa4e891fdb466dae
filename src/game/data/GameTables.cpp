/*
 * Loads the game's eight JSON tables into a GameTables. A file passes a size-limited read and then
 * eng::ReadJson, which hands the root node to the Read overload for that table's type; a check
 * that fails there ends the read and comes back as an error text led by the file name. Checks
 * within one table sit in its Read, those between tables in CrossCheck, which runs last.
 * LoadTables and ReadTableText both work on a local GameTables and replace the caller's only when
 * everything passed.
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
#include "engine/data/JsonReader.h"
#include "engine/data/SafeInput.h"

namespace game {
namespace {

using Node = eng::JsonIn;

// A list of any length (the file itself is bounded).
size_t ArraySize(const Node& n, size_t atLeast = 0) { return n.Size(SIZE_MAX, atLeast); }

// A non-empty string (names of sprites, clips, texts).
std::string Name(const Node& n) {
  std::string s = n.String(SIZE_MAX);
  if (s.empty()) n.Fail("expected a non-empty string");
  return s;
}

// The default minimum of 1 refuses an empty list; each element must also be a non-empty string.
std::vector<std::string> Names(const Node& n, size_t atLeast = 1) {
  std::vector<std::string> out(ArraySize(n, atLeast));
  for (size_t i = 0; i < out.size(); ++i) out[i] = Name(n[i]);
  return out;
}

// An enumeration member written by name; `count` members, named by ToString.
template <class E>
E EnumByName(const Node& n, int count, std::string_view (*toString)(E)) {
  // Tries the values 0 to count - 1, so a member outside that range is not found. A gap in the
  // enumeration is fine as long as toString gives an empty name for it. Names passed over are
  // collected for the error text.
  std::string name = Name(n);
  std::string known;
  for (int i = 0; i < count; ++i) {
    std::string_view e = toString(static_cast<E>(i));
    if (e.empty()) continue;
    if (e == name) return static_cast<E>(i);
    known += known.empty() ? "" : ", ";
    known += e;
  }
  // There is no value to return here: the function relies on Fail not coming back.
  n.Fail(eng::Str("unknown name \"", name, "\" (expected one of ", known, ")"));
}

// An object keyed by every member name of an enumeration, exactly once:
// returns the values in enumeration order.
template <class E>
std::vector<std::string> NamesByEnum(const Node& n, int count, std::string_view (*toString)(E)) {
  // Two passes: the first refuses keys that name no member, the second looks up the members in
  // enumeration order and fails on an absent one. The order of keys in the file therefore does not
  // matter, and the enum value is the index into the result.
  std::vector<std::string> out(static_cast<size_t>(count));
  n.ForEachMember([&](const std::string& key, const Node& value) {
    bool known = false;
    for (int i = 0; i < count; ++i) known |= toString(static_cast<E>(i)) == key;
    if (!known) value.Fail("unknown key");
  });
  for (int i = 0; i < count; ++i) {
    std::string key(toString(static_cast<E>(i)));
    out[static_cast<size_t>(i)] = Name(n[key.c_str()]);
  }
  return out;
}

// Takes a flag value, not an index: 2 gives SPIN, while 1 or a combination such as 12 gives an
// empty text.
std::string_view ToStringUnlock(int i) {
  switch (i) {
    case 0: return "NONE";
    case 2: return "SPIN";
    case 4: return "COIN";
    case 8: return "VIDEO";
    default: return {};
  }
}

// Names stand in enumerator order. A new kind needs its name here and a higher bound both here and
// in the DataNotification loop.
std::string_view ToStringNoti(TypeNoti v) {
  static constexpr std::string_view kNames[] = {"None", "Spin", "Open_App"};
  int i = static_cast<int>(v);
  return i >= 0 && i < 3 ? kNames[i] : std::string_view{};
}

void Read(const Node& n, DataTexture& t) {
  n.OnlyKeys({"ListIconHats", "ListIconSkins", "IconCoin", "ListIconSprKey"});
  t.ListIconHats = Names(n["ListIconHats"]);
  t.ListIconSkins = Names(n["ListIconSkins"]);
  t.IconCoin = Name(n["IconCoin"]);
  Node keys = n["ListIconSprKey"];
  // Names sets only a minimum, so the exact count is checked first; a third entry would otherwise
  // get through.
  if (ArraySize(keys) != 2) keys.Fail("expected 2 entries (collected key, empty key slot)");
  t.ListIconSprKey = Names(keys, 2);
}

std::vector<DataShop> ReadShopList(const Node& list) {
  std::vector<DataShop> out(ArraySize(list, 1));
  for (size_t i = 0; i < out.size(); ++i) {
    Node e = list[i];
    e.OnlyKeys({"idSkin", "typeUnlock", "numberVideoUnlock", "numberCoinUnlock", "levelUnlock", "model"});
    DataShop& d = out[i];
    d.idSkin = e["idSkin"].Int32(0);
    // Position and idSkin must agree, which lets CrossCheck test a reward's Id against the list
    // size alone.
    if (d.idSkin != static_cast<int>(i))
      e["idSkin"].Fail(eng::Str("expected ", i, " (skin-number order), found ", d.idSkin));
    // Flags as a list of names: [] or ["NONE"] for none, ["VIDEO", "COIN"], ...
    Node flags = e["typeUnlock"];
    d.typeUnlock = 0;
    for (size_t f = 0, n = ArraySize(flags); f < n; ++f) {
      std::string name = Name(flags[f]);
      // Starts at -1 because 0 is a valid result, the value of NONE.
      int value = -1;
      for (int bit : {0, 2, 4, 8})
        if (ToStringUnlock(bit) == name) value = bit;
      if (value < 0) flags[f].Fail("unknown name \"" + name + "\" (expected one of NONE, SPIN, COIN, VIDEO)");
      // ["VIDEO", "COIN"] gives 8 | 4 = 12, and Offers is then true for those two ways. A repeated
      // name, or NONE beside others, changes nothing.
      d.typeUnlock |= value;
    }
    d.numberVideoUnlock = e["numberVideoUnlock"].Int32(0);
    d.numberCoinUnlock = e["numberCoinUnlock"].Int32(0);
    d.levelUnlock = e["levelUnlock"].Int32(0);
    d.model = Name(e["model"]);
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
  // ReadTableText passes a table that may already hold entries, and resize keeps them, so the loop
  // must write every field of each entry.
  t.Datas.resize(ArraySize(list, 1));
  for (size_t i = 0; i < t.Datas.size(); ++i) {
    Node e = list[i];
    e.OnlyKeys({"Type", "Id", "NumberWin"});
    // Only the values 0 and 1 are tried; a further equipment type needs a higher count here and
    // its own case in CrossCheck.
    t.Datas[i].Type = EnumByName<TypeEquipment>(e["Type"], 2, &game::ToString);
    t.Datas[i].Id = e["Id"].Int32(0);
    // The reward bar divides by it.
    t.Datas[i].NumberWin = e["NumberWin"].Int32(1);
  }
}

void Read(const Node& n, DataGunItemReward& t) {
  n.OnlyKeys({"DestroyGunItemList"});
  Node list = n["DestroyGunItemList"];
  t.DestroyGunItemList.resize(ArraySize(list, 1));
  for (size_t i = 0; i < t.DestroyGunItemList.size(); ++i) {
    Node e = list[i];
    e.OnlyKeys({"GunIcon", "GunTypeName"});
    t.DestroyGunItemList[i].GunIcon = Name(e["GunIcon"]);
    GunTypeName g = EnumByName<GunTypeName>(e["GunTypeName"], 5, &game::ToString);
    // The name is a known one but still refused, since the offer lends special weapons only.
    if (g == GunTypeName::Normal) e["GunTypeName"].Fail("the rifle is not a special weapon");
    t.DestroyGunItemList[i].GunTypeName = g;
  }
}

void Read(const Node& n, DataBrokenAnim& t) {
  n.OnlyKeys({"BrokenAnimList"});
  t.BrokenAnimList = NamesByEnum<AnimOverrideName>(n["BrokenAnimList"], kAnimOverrideNameCount, &game::ToString);
}

void Read(const Node& n, DataEmojiType& t) {
  n.OnlyKeys({"HappyEmojiIcon", "SadEmojiIcon"});
  t.HappyEmojiIcon = Names(n["HappyEmojiIcon"]);
  t.SadEmojiIcon = Names(n["SadEmojiIcon"]);
}

void Read(const Node& n, DataTypeEnemyIcon& t) {
  n.OnlyKeys({"DataEnemyIconList"});
  // Ends with ten sprite names, Vezor's at index 0 and Brontel's at 9, however the file orders
  // them.
  t.DataEnemyIconList = NamesByEnum<TypeEnemyIcon>(n["DataEnemyIconList"], kTypeEnemyIconCount, &game::ToString);
}

void Read(const Node& n, DataNotification& t) {
  n.OnlyKeys({"DictDataNoti"});
  Node dict = n["DictDataNoti"];
  // Unlike NamesByEnum, this lets a kind be left out; only Open_App is required, by the lookup
  // after the loop.
  dict.ForEachMember([&](const std::string& key, const Node& value) {
    TypeNoti kind = TypeNoti::None;
    // Needed beside `kind`, whose starting value None is itself an accepted key.
    bool known = false;
    for (int i = 0; i < 3; ++i)
      if (ToStringNoti(static_cast<TypeNoti>(i)) == key) {
        kind = static_cast<TypeNoti>(i);
        known = true;
      }
    if (!known) value.Fail("unknown key (expected None, Spin or Open_App)");
    value.OnlyKeys({"ListTitles", "ListContents"});
    // The reminder picks one of each at random: neither may be empty.
    t.DictDataNoti[kind] = DataNoti{Names(value["ListTitles"]), Names(value["ListContents"])};
  });
  // The value was read in the loop; the lookup alone matters, as it fails the read when the key is
  // absent.
  dict["Open_App"];  // the daily reminder needs its texts
}

// The largest table file read.
constexpr uint64_t kMaxTableBytes = 4u << 20;

// Reads one file into `table`; an error text on failure.
template <class Table>
bool ReadText(const std::string& file, std::string_view content, Table& table, std::string* error) {
  std::string why;
  // The type of Table picks the Read overload. A failure part way leaves what was read so far in
  // `table`, so callers must pass one they can drop.
  if (eng::ReadJson(
          content, {.maxBytes = kMaxTableBytes}, [&](const Node& root) { Read(root, table); }, &why))
    return true;
  if (error) *error = file + ": " + why;
  return false;
}

template <class Table>
bool LoadFile(const std::string& dir, const char* name, Table& table, std::string* error) {
  const std::string file = dir + "/" + name;
  std::string content;
  std::string why;
  // The limit is applied here to the file and again in ReadText, which also gets text that came
  // from no file.
  if (!eng::ReadFileLimited(file, kMaxTableBytes, content, &why)) {
    if (error) *error = file + ": " + why;
    return false;
  }
  return ReadText(file, content, table, error);
}

// Faults between tables (a reward naming a skin the shop does not have, ...).
bool CrossCheck(const std::string& dir, const GameTables& t, std::string* error) {
  // Returns false so a check can report and leave in one statement; a null `error` drops the text.
  auto fail = [&](const char* file, const std::string& path, const std::string& what) {
    if (error) *error = dir + "/" + file + ": " + path + ": " + what;
    return false;
  };
  const size_t hats = t.DataShopSkin.listDataShopHats.size();
  const size_t skins = t.DataShopSkin.listDataShopSkins.size();
  // Skin ids index the icon list, so it may be longer than the shop's list but not shorter: for 12
  // skins, 12 or 13 icons pass and 11 fail.
  if (t.DataTexture.ListIconHats.size() < hats)
    return fail("DataTexture.json", "ListIconHats",
                eng::Str("has ", t.DataTexture.ListIconHats.size(), " icons for ", hats, " weapon skins"));
  if (t.DataTexture.ListIconSkins.size() < skins)
    return fail("DataTexture.json", "ListIconSkins",
                eng::Str("has ", t.DataTexture.ListIconSkins.size(), " icons for ", skins, " bullet skins"));
  for (size_t i = 0; i < t.DataRewardEndGame.Datas.size(); ++i) {
    const RewardEndGame& r = t.DataRewardEndGame.Datas[i];
    const size_t count = r.Type == TypeEquipment::WEAPON ? hats : skins;
    // Ids count from 0: with 5 weapon skins, Id 4 passes and Id 5 fails.
    if (static_cast<size_t>(r.Id) >= count)
      return fail("DataRewardEndGame.json", eng::Str("Datas[", i, "].Id"),
                  eng::Str("no ", r.Type == TypeEquipment::WEAPON ? "weapon" : "bullet", " skin ", r.Id,
                           " in DataShopSkin.json"));
  }
  return true;
}

}  // namespace

bool LoadTables(const std::string& dir, GameTables& tables, std::string* error) {
  GameTables t;
  // The chain stops at the first failure, so `error` describes one fault, the earliest in this
  // order. CrossCheck must stay last because it compares tables loaded before it.
  bool ok = LoadFile(dir, "DataTexture.json", t.DataTexture, error) &&
            LoadFile(dir, "DataShopSkin.json", t.DataShopSkin, error) &&
            LoadFile(dir, "DataRewardEndGame.json", t.DataRewardEndGame, error) &&
            LoadFile(dir, "DataGunItemReward.json", t.DataGunItemReward, error) &&
            LoadFile(dir, "DataBrokenAnim.json", t.DataBrokenAnim, error) &&
            LoadFile(dir, "DataEmojiType.json", t.DataEmojiType, error) &&
            LoadFile(dir, "DataTypeEnemyIcon.json", t.DataTypeEnemyIcon, error) &&
            LoadFile(dir, "DataNotification.json", t.DataNotification, error) && CrossCheck(dir, t, error);
  if (!ok) return false;
  // Until here `tables` is untouched, so after a false return the caller still has its former set.
  tables = std::move(t);
  return true;
}

bool ReadTableText(const std::string& name, std::string_view text, GameTables& tables, std::string* error) {
  // Starts from the caller's set so the new table is checked against the ones that stay: a shop
  // text that parses is still refused if a reward names a skin it no longer lists.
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
    // The name must match in full, extension included: "DataTexture" alone ends up here.
    if (error) *error = name + ": not a table";
    return false;
  }
  // The "." only fills the directory part of the error text; CrossCheck opens no file.
  if (!ok || !CrossCheck(".", t, error)) return false;
  tables = std::move(t);
  return true;
}

}  // namespace game
