/*
 * Checks LoadTables against the shipped JSON tables and against damaged copies of them. The first
 * test reads the shipped folder directly; the fixture tests copy it to a scratch folder, spoil one
 * file there and compare the error text with the file name and JSON path. Failing loads go through
 * LoadError, which also checks that the caller's tables stay as they were. The icon lookup test
 * needs no files and works on a hand-filled DataTexture.
 */
#include "game/data/GameTables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempDir.h"

namespace game {
namespace {

namespace fs = std::filesystem;
// The source folder comes from the build as a macro, so the tests run from any working directory
// but need the source tree present at run time.
const std::string kAssets = std::string(SHOOTER_SOURCE_DIR) + "/assets/tables";

TEST(GameTablesTest, ShippedTablesLoadWithTheirContent) {
  GameTables t;
  std::string error;
  // ASSERT stops here on a failed load, because the checks below index into lists that would then
  // be empty.
  ASSERT_TRUE(LoadTables(kAssets, t, &error)) << error;

  EXPECT_EQ(t.DataShopSkin.listDataShopHats.size(), 10u);
  EXPECT_EQ(t.DataShopSkin.listDataShopSkins.size(), 10u);
  // Ids follow position, so entry 9 must hold idSkin 9. The loader rejects a list that breaks this
  // order.
  EXPECT_EQ(t.DataShopSkin.listDataShopHats[9].idSkin, 9);
  EXPECT_TRUE(t.DataShopSkin.listDataShopHats[3].Offers(TypeUnlockSkin::VIDEO));
  EXPECT_FALSE(t.DataShopSkin.listDataShopHats[0].Offers(TypeUnlockSkin::VIDEO));

  ASSERT_EQ(t.DataGunItemReward.DestroyGunItemList.size(), 3u);
  EXPECT_EQ(t.DataGunItemReward.DestroyGunItemList[0].GunTypeName, GunTypeName::Cannon);
  EXPECT_EQ(t.DataGunItemReward.DestroyGunItemList[1].GunTypeName, GunTypeName::Bazooka);
  EXPECT_EQ(t.DataGunItemReward.DestroyGunItemList[2].GunTypeName, GunTypeName::Plasma);

  ASSERT_FALSE(t.DataRewardEndGame.Datas.empty());
  EXPECT_EQ(t.DataRewardEndGame.Datas[0].Type, TypeEquipment::WEAPON);
  // The list size must equal the enum's count constant, so a name added on only one side fails
  // here.
  EXPECT_EQ(t.DataBrokenAnim.BrokenAnimList.size(), static_cast<size_t>(kAnimOverrideNameCount));
  EXPECT_FALSE(t.DataBrokenAnim.Get(AnimOverrideName::Break).empty());
  EXPECT_EQ(t.DataTypeEnemyIcon.DataEnemyIconList.size(), static_cast<size_t>(kTypeEnemyIconCount));
  EXPECT_FALSE(t.DataEmojiType.HappyEmojiIcon.empty());
  // at() on the next line throws for an absent key, so its presence is asserted first.
  ASSERT_TRUE(t.DataNotification.DictDataNoti.contains(TypeNoti::Open_App));
  EXPECT_FALSE(t.DataNotification.DictDataNoti.at(TypeNoti::Open_App).ListTitles.empty());
}

TEST(GameTablesTest, IconLookupsGiveNoSpriteOutsideTheList) {
  DataTexture t;
  t.ListIconSkins = {"a", "b"};
  t.ListIconHats = {"h"};
  t.ListIconSprKey = {"collected", "empty"};
  EXPECT_EQ(t.GetIconSkin(1), "b");
  EXPECT_EQ(t.GetIconSkin(2), "");  // id equal to the count
  EXPECT_EQ(t.GetIconSkin(-1), "");
  EXPECT_EQ(t.GetIconHat(0), "h");
  // The flag picks by position: true reads entry 0 and false reads entry 1, so the order of this
  // list matters.
  EXPECT_EQ(t.GetIconKey(true), "collected");
  EXPECT_EQ(t.GetIconKey(false), "empty");
}

// A copy of the shipped tables in a scratch folder, with one file changed.
class BrokenTablesTest : public ::testing::Test {
 protected:
  BrokenTablesTest() {
    // The copy is flat: copy_file takes regular files only, so a subfolder in the tables folder
    // would make this constructor throw.
    for (auto& e : fs::directory_iterator(kAssets)) fs::copy_file(e.path(), dir / e.path().filename());
  }

  // The temporary stream empties the old file and closes at the end of the statement, so the text
  // is on disk before the next load.
  void Write(const std::string& file, const std::string& text) { std::ofstream(dir / file) << text; }
  // Replaces the first occurrence of `what` in a shipped file.
  void Edit(const std::string& file, const std::string& what, const std::string& with) {
    std::ifstream in(dir / file);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    size_t at = text.find(what);
    // Without this check a pattern gone from the shipped file would leave the copy undamaged.
    // ASSERT needs a void function and leaves only Edit, so the calling test goes on.
    ASSERT_NE(at, std::string::npos) << what;
    Write(file, text.replace(at, what.size(), with));
  }
  std::string LoadError() {
    GameTables t;
    // A marker set before the load. The shipped DataTexture.json has its own IconCoin, so a load
    // that filled the tables before failing would replace it.
    t.DataTexture.IconCoin = "untouched";
    std::string error;
    EXPECT_FALSE(LoadTables(dir.string(), t, &error));
    EXPECT_EQ(t.DataTexture.IconCoin, "untouched");
    return error;
  }
  // Must stay above dir: members are initialised in declaration order, and dir is copied from
  // scratch.path.
  TempDir scratch;
  fs::path dir = scratch.path;
};

TEST_F(BrokenTablesTest, FaultsNameTheFileAndTheJsonPath) {
  struct Case {
    const char* file;
    const char* what;
    const char* with;
    const char* expected;  // after "<dir>/"
  };
  // Edit changes the first match only, which is why the shop paths name the hats list. In the
  // first case the entry at index 3 gets id 4, so the error names listDataShopHats[3].idSkin,
  // expected 3 and found 4.
  const Case cases[] = {
      {"DataShopSkin.json", R"("idSkin": 3)", R"("idSkin": 4)",
       "DataShopSkin.json: listDataShopHats[3].idSkin: expected 3 (skin-number order), found 4"},
      {"DataShopSkin.json", R"("numberCoinUnlock": 500)", R"("numberCoinUnlock": "500")",
       "DataShopSkin.json: listDataShopHats[1].numberCoinUnlock: expected an integer, found \"500\""},
      {"DataShopSkin.json", R"("VIDEO")", R"("VIDOE")",
       "DataShopSkin.json: listDataShopHats[1].typeUnlock[0]: unknown name"},
      {"DataRewardEndGame.json", R"("NumberWin": 6)", R"("NumberWin": 0)",
       "DataRewardEndGame.json: Datas[0].NumberWin: expected an integer from 1 to"},
      {"DataRewardEndGame.json", R"("Id": 1)", R"("Id": 10)",
       "DataRewardEndGame.json: Datas[0].Id: no weapon skin 10 in DataShopSkin.json"},
      {"DataRewardEndGame.json", R"("Type": "WEAPON")", R"("Type": "HAT")",
       "DataRewardEndGame.json: Datas[0].Type: unknown name \"HAT\""},
      {"DataGunItemReward.json", R"("Cannon")", R"("Normal")",
       "DataGunItemReward.json: DestroyGunItemList[0].GunTypeName: the rifle is not a special weapon"},
      {"DataBrokenAnim.json", R"("Break": "monster_break")", R"("Brake": "x")",
       "DataBrokenAnim.json: BrokenAnimList.Brake: unknown key"},
      {"DataTexture.json", R"("IconCoin")", R"("IconCoins")", "DataTexture.json: IconCoins: unknown key"},
      {"DataTexture.json", R"("icon_key_empty")", R"("")",
       "DataTexture.json: ListIconSprKey[1]: expected a non-empty string"},
      {"DataNotification.json", R"("Open_App")", R"("Spin_Old")",
       "DataNotification.json: DictDataNoti.Spin_Old: unknown key"},
  };
  for (const Case& c : cases) {
    // Start every case from the shipped file.
    fs::copy_file(fs::path(kAssets) / c.file, dir / c.file, fs::copy_options::overwrite_existing);
    Edit(c.file, c.what, c.with);
    std::string error = LoadError();
    // rfind from position 0 can match only at the start, so this is a prefix test. It lets an
    // expected text stop early, as the NumberWin case does before the upper limit.
    EXPECT_EQ(error.rfind((dir / c.expected).string(), 0), 0u) << error;
    // Puts the file back, or a later case on another file would load a folder with two faults and
    // might get the wrong error.
    fs::copy_file(fs::path(kAssets) / c.file, dir / c.file, fs::copy_options::overwrite_existing);
  }
}

TEST_F(BrokenTablesTest, MissingOrMalformedFilesAreReportedNotThrown) {
  fs::remove(dir / "DataEmojiType.json");
  EXPECT_EQ(LoadError(), (dir / "DataEmojiType.json").string() + ": cannot be opened");
  // The comma before the brace breaks the syntax. The parser's own wording is not compared, only
  // the prefix and the line position.
  Write("DataEmojiType.json", R"({"HappyEmojiIcon": ["a", })");
  std::string error = LoadError();
  EXPECT_EQ(error.rfind((dir / "DataEmojiType.json: not valid JSON: ").string(), 0), 0u) << error;
  EXPECT_NE(error.find("line 1"), std::string::npos) << error;
  Write("DataEmojiType.json", R"({"HappyEmojiIcon": ["a"], "SadEmojiIcon": []})");
  EXPECT_EQ(LoadError(), (dir / "DataEmojiType.json").string() + ": SadEmojiIcon: expected at least 1 entry, found 0");
  // Valid JSON of the wrong kind: the fault lies in the root, which has no key to name, so the
  // path reads "the document".
  Write("DataEmojiType.json", "[]");
  EXPECT_EQ(LoadError(), (dir / "DataEmojiType.json").string() + ": the document: expected an object, found an array");
  // A number past a double used to abort the process on every start.
  for (const char* text : {R"({"HappyEmojiIcon": [1e400]})", R"({"HappyEmojiIcon": -1e999})"}) {
    // Both numbers lie beyond the largest double, about 1.8e308, and are expected to be reported
    // in the same way as a syntax error.
    Write("DataEmojiType.json", text);
    error = LoadError();
    EXPECT_EQ(error.rfind((dir / "DataEmojiType.json: not valid JSON: ").string(), 0), 0u) << error;
  }
  // The brackets balance, so this is well-formed JSON and depth is its only fault up to that
  // point. The loader must stop at its limit and not run down the call stack.
  Write("DataEmojiType.json", std::string(100000, '[') + std::string(100000, ']'));
  EXPECT_EQ(LoadError(), (dir / "DataEmojiType.json").string() + ": nested deeper than 64 levels");
}

TEST_F(BrokenTablesTest, TheDailyReminderNeedsItsTexts) {
  // The Spin entry has both its lists filled, which leaves the absent Open_App key as the fault to
  // report.
  Write("DataNotification.json", R"({"DictDataNoti": {"Spin": {"ListTitles": ["t"], "ListContents": ["c"]}}})");
  EXPECT_EQ(LoadError(), (dir / "DataNotification.json").string() + ": DictDataNoti: missing key \"Open_App\"");
}

}  // namespace
}  // namespace game
