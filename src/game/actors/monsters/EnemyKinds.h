#pragma once
// The monster kinds. Each shares BaseEnemy's behaviour and damage model and
// changes a few steps: its replacement clips, its skin, what it drops on
// death, or what it does from the air.
#include <vector>

#include "engine/core/Routine.h"
#include "engine/gfx2d/Image.h"
#include "game/actors/monsters/BaseEnemy.h"

namespace eng {
class MeshRenderer;
}

namespace game {

class BrokenObject;

class Vezor : public BaseEnemy {
  ENG_COMPONENT(Vezor)
};

// A walker with replacement clips of its own.
class Mommy : public BaseEnemy {
  ENG_COMPONENT(Mommy)
 public:
  DataBrokenAnim dataBrokenAnimMommy;

 protected:
  void StartUp() override;
};

enum class TitanColor { Red = 0, Green = 1, Violet = 2 };

// The big one: its own clips and one of three skins.
class Titan : public BaseEnemy {
  ENG_COMPONENT(Titan)
 public:
  using Texture = std::shared_ptr<const eng::gfx::Image>;
  DataBrokenAnim dataBrokenAnimTitan;
  std::vector<Texture> faceTextureDic, bodyTextureDic,
      limbTextureDic;  // by TitanColor
  TitanColor titanColor = TitanColor::Green;

  // Skin colour: the template's up to level 20, a random one later.
  void LoadTexture();
  void Fields(eng::FieldVisitor& v) override {
    BaseEnemy::Fields(v);
    v("titanColor", titanColor);
  }

 protected:
  void StartUp() override;
};

// Flies on a jetpack and drops a bomb every 3 s once the level has started.
class FlyVezor : public BaseEnemy {
  ENG_COMPONENT(FlyVezor)
 public:
  eng::Ref<eng::MeshRenderer> jetpackRenderer;  // its children carry the flames
  eng::Ref<eng::GameObject> boomPrefab;         // bomb template
  eng::RoutineHandle _IDelayDropBoom;
  bool _isDropBoom = true;  // bombing not started yet

  void DropBoom();
  void Die() override;
  bool OnMessage(std::string_view message, const eng::MessageArg& arg) override;
  void Fields(eng::FieldVisitor& v) override {
    BaseEnemy::Fields(v);
    v("jetpackRenderer", jetpackRenderer);
    v("boomPrefab", boomPrefab);
    v("_isDropBoom", _isDropBoom);
  }

 protected:
  void PrewarmPools() override;
  void FrameStep() override;

 private:
  eng::Routine IDelayToDropBoom();
};

// Pays 50 coins into the wallet when it dies.
class CoinVezor : public BaseEnemy {
  ENG_COMPONENT(CoinVezor)
 public:
  static constexpr int kCoins = 50;
  eng::Ref<eng::GameObject> coinFxPrefab;  // the coin burst (the shared one CoinDrop throws)
  eng::Ref<eng::Transform> generatePos;    // where the burst appears

  void Die() override;
  void Fields(eng::FieldVisitor& v) override {
    BaseEnemy::Fields(v);
    v("coinFxPrefab", coinFxPrefab);
    v("generatePos", generatePos);
  }
};

// Wears armour pieces; whatever armour is left shatters when it dies.
class ArmorVezor : public BaseEnemy {
  ENG_COMPONENT(ArmorVezor)
 public:
  std::vector<eng::Ref<BrokenObject>> brokenObjectList;

  void Die() override;
  void Fields(eng::FieldVisitor& v) override {
    BaseEnemy::Fields(v);
    v("brokenObjectList", brokenObjectList);
  }
};

}  // namespace game
