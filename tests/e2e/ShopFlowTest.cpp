// The skins shop in the real game, headless and seeded: a skin received by a
// video in the shop and used is the rifle and the bullet of the next level,
// and stays equipped after a restart on the same data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DesktopServices.h"
#include "RestartableGame.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/data/PlayerPrefs.h"
#include "game/combat/Bullets.h"
#include "game/combat/NormalGun.h"
#include "game/combat/PlayerController.h"
#include "game/content/Boot.h"
#include "game/content/Runtime.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/services/ads/AdManager.h"
#include "game/services/ads/MaxMediationController.h"
#include "game/services/analytics/OrvexRemoteConfig.h"
#include "game/ui/PopupDialogCanvas.h"
#include "game/ui/UiController.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopMediationSdk.h"

namespace {

using game::PlayerDataManager;
using game::TypeButtonBehavior;
using game::TypeEquipment;

// Drives the skins shop through its own click handlers and checks what comes of it, first in the
// stored player data and then on the rifle and bullet in play. Start boots a run and Stop ends it,
// and the data folder outlives both, which lets a second Start act as a restart. The helpers look
// the shop, its buttons and the ads up anew at each call, so they work only while a run is up.
class ShopFlow : public ::testing::Test, public rig::RestartableGame {
 protected:
  void Start(const std::string& settings = R"("network": {"reachability": "online"})",
             const std::string& assets = SHOOTER_SOURCE_DIR "/assets") {
    // Callers pass settings as bare JSON members; the outer braces are added here.
    ASSERT_TRUE(StartRun({"{" + settings + "}", assets}));
  }
  void Stop() { StopRun(); }
  game::ShopCharacter& shop() { return *gm().GetUiController()->ShopCharater; }
  game::ItemSkinShop* Item(int tab, int i) { return shop().listContents[tab]->Items()[i]; }
  // The buttons are reached through the first item of the first tab whichever item is on view, so
  // the tests count on the items sharing one set, indexed by the enum's value.
  eng::ui::Button* Action(TypeButtonBehavior b) { return Item(0, 0)->listBtnBehavior[static_cast<size_t>(b)].get(); }
  // Needs a loaded ad and none on screen, so a wait on it cannot end while the previous video is
  // still playing.
  bool RewardedReady() {
    auto* ads = game::AdManager::Instance();
    return ads && ads->MaxMediation && ads->MaxMediation->IsLoadRewardedAd() &&
           !rig::Desktop(boot).mediation().CurrentAd();
  }
  std::string Dialog() {
    auto* d = game::PopupDialogCanvas::Instance();
    return d && d->isShow() && d->text ? d->text->text : "";
  }
  // The active skin model among `list`, by name.
  static std::string Shown(const std::vector<eng::Ref<eng::GameObject>>& list) {
    // Empty references are skipped and the first active model wins.
    for (auto& g : list)
      if (g && g->activeSelf()) return g->name;
    return "";
  }
};

TEST_F(ShopFlow, ASkinReceivedByVideoAndUsedIsTheRifleAndBulletOfPlayAndStaysAfterARestart) {
  Start();
  // The end-game reward bar unlocks skins; two are open to receive here.
  PlayerDataManager::SetUnlockItem(TypeEquipment::WEAPON, 3);
  // Unlocking only opens the skin to be received; GetHasReward turns true after the video.
  PlayerDataManager::SetUnlockItem(TypeEquipment::BULLET, 6);
  gm().GetUiController()->UiMainLobby->OnClickShopSkin();
  ASSERT_TRUE(shop().IsShow());

  // The tab number doubles as the TypeEquipment value in the check below: tab 1 holds bullets, tab
  // 0 weapons.
  for (auto [tab, id, name] : {std::tuple{1, 6, "BulletSkin6"}, std::tuple{0, 3, "GunSkin3"}}) {
    shop().listTabsTop[tab]->OnClickBtnTab();
    shop().listContents[tab]->scrollViewController->GoToPage(1, false);
    shop().listContents[tab]->scrollViewController->GoToPage(0, false);
    Item(tab, id)->OnClickBtnView();
    ASSERT_TRUE(RunUntil([&] { return RewardedReady(); }));
    Action(TypeButtonBehavior::Receive)->onClick.Invoke();
    engine->Frame();
    Action(TypeButtonBehavior::Receive)->onClick.Invoke();  // tapped again while it plays
    ASSERT_TRUE(RunUntil([&] { return !rig::Desktop(boot).mediation().CurrentAd(); }));
    // One more frame after the ad has gone, before the reward is read.
    engine->Frame();
    ASSERT_TRUE(PlayerDataManager::GetHasReward(static_cast<TypeEquipment>(tab), id)) << name;
    ASSERT_TRUE(Action(TypeButtonBehavior::Use)->gameObject()->activeSelf()) << name;
    Action(TypeButtonBehavior::Use)->onClick.Invoke();
    EXPECT_FALSE(shop().IsShow());
    // Use closes the shop, so it is reopened after the first pass for the weapon that follows.
    if (tab == 1) gm().GetUiController()->UiMainLobby->OnClickShopSkin();
  }
  EXPECT_EQ(PlayerDataManager::GetIdItem(TypeEquipment::WEAPON), 3);
  EXPECT_EQ(PlayerDataManager::GetIdItem(TypeEquipment::BULLET), 6);
  EXPECT_EQ(Dialog(), "");

  // Play: the gun at rest and the fired bullet are those skins.
  gm().StartCurrentLevel();
  engine->RunFrames(30);
  game::PlayerController* player = gm().GetPlayerController();
  auto* rifle = dynamic_cast<game::NormalGun*>(player->SniperGun.get());
  ASSERT_NE(rifle, nullptr);
  EXPECT_EQ(Shown(rifle->gunList), "GunSkin3");
  // The bullet is looked up right after Fire, with no frame between in which it could fly on or
  // hit something.
  rifle->Fire();
  ASSERT_TRUE(rifle->bulletObj);
  auto* bullet = rifle->bulletObj.get()->GetComponent<game::NormalBullet>();
  ASSERT_NE(bullet, nullptr);
  EXPECT_EQ(Shown(bullet->bulletList), "BulletSkin6");

  // A restart on the same data folder keeps them.
  Stop();
  // Pointers taken before Stop, such as player and rifle, belong to the ended run; from here on
  // only the stored data is read.
  Start();
  EXPECT_EQ(PlayerDataManager::GetIdItem(TypeEquipment::WEAPON), 3);
  EXPECT_EQ(PlayerDataManager::GetIdItem(TypeEquipment::BULLET), 6);
}

TEST_F(ShopFlow, AVideoThatCannotLoadOrIsLeftEarlyGrantsNothing) {
  Start(R"("network": {"reachability": "online"}, "mediation": {"fillRate": 0.0})");
  PlayerDataManager::SetUnlockItem(TypeEquipment::WEAPON, 2);
  gm().GetUiController()->UiMainLobby->OnClickShopSkin();
  // Two seconds for loading, so that the refusal below comes from the zero fill rate and not from
  // asking too soon.
  engine->RunFrames(120);
  Item(0, 2)->OnClickBtnView();
  Action(TypeButtonBehavior::Receive)->onClick.Invoke();
  EXPECT_EQ(Dialog(), "No Video!");
  // Read after the refused skin and before the bonus coin button, so the comparison below covers
  // that button alone.
  const int gold = PlayerDataManager::GetGold();
  shop().btnBonusCoin->onClick.Invoke();
  engine->RunFrames(120);
  EXPECT_FALSE(PlayerDataManager::GetHasReward(TypeEquipment::WEAPON, 2));
  EXPECT_EQ(PlayerDataManager::GetGold(), gold);
  Stop();

  // The same data folder again, now with ads that load but are closed after 3 seconds. The skin
  // was not granted in the first half, so it is still there to be received.
  Start(
      R"("network": {"reachability": "online"}, "mediation": {"viewerPolicy": "close_early", "closeAfterSeconds": 3})");
  PlayerDataManager::SetUnlockItem(TypeEquipment::WEAPON, 2);
  gm().GetUiController()->UiMainLobby->OnClickShopSkin();
  ASSERT_TRUE(RunUntil([&] { return RewardedReady(); }));
  Item(0, 2)->OnClickBtnView();
  Action(TypeButtonBehavior::Receive)->onClick.Invoke();
  engine->Frame();
  // The ad has to be seen playing first, or the wait on the next line would pass at once without
  // any video.
  ASSERT_TRUE(rig::Desktop(boot).mediation().CurrentAd());
  ASSERT_TRUE(RunUntil([&] { return !rig::Desktop(boot).mediation().CurrentAd(); }));
  // Another second, so that a reward arriving late would still be caught.
  engine->RunFrames(60);
  EXPECT_FALSE(PlayerDataManager::GetHasReward(TypeEquipment::WEAPON, 2));
  EXPECT_TRUE(Action(TypeButtonBehavior::Receive)->gameObject()->activeSelf()) << "still on offer";
}

TEST_F(ShopFlow, AShopEntryNamingAMissingModelStopsTheStartNamingTableAndEntry) {
  // Works on a copy of the assets, because the table is rewritten below.
  TempDir assets;
  std::filesystem::copy(SHOOTER_SOURCE_DIR "/assets", assets.path, std::filesystem::copy_options::recursive);
  const std::string file = assets / "tables/DataShopSkin.json";
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // 14 is the length of bullet_venom, 12 characters, plus its two quotes. Should the table no
  // longer hold that name, find returns npos and replace throws, so the test cannot go on with an
  // unchanged table.
  text.replace(text.find("\"bullet_venom\""), 14, "\"bullet_nosuch\"");
  // The temporary stream closes at the end of this statement, so the text is on disk before Boot
  // reads it.
  std::ofstream(file) << text;
  eng::Engine e;
  game::content::BootConfig cfg;
  cfg.platform = rig::DesktopServices();
  cfg.assetsDir = assets.path.string();
  cfg.dataDir = data.path.string();  // never the user's folder, should the start get further
  cfg.memoryStore = true;
  game::content::BootResult r = game::content::Boot(e, cfg);
  EXPECT_FALSE(r.ok);
  // The index counts from zero, so [4] is the fifth entry. Only this part of the message is looked
  // for, and text around it may differ.
  EXPECT_NE(r.error.find("DataShopSkin.json: listDataShopSkins[4].model: no bullet model named \"bullet_nosuch\""),
            std::string::npos)
      << r.error;
  // This test boots without Start, so it detaches the preferences store itself.
  eng::PlayerPrefs::SetStore(nullptr);
}

}  // namespace
