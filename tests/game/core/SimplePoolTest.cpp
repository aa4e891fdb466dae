/*
 * Checks the object pool that keeps one queue of inactive copies for each template. Spawn takes a
 * queued copy or makes a new one, and Despawn switches it off and queues it again under the
 * storage transform. The pools and the storage are static, so the fixture sets the storage before
 * a test and clears both afterwards.
 */
#include "game/core/SimplePool.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace game {
namespace {

class SimplePoolTest : public testing::EngineFixture {
 protected:
  SimplePoolTest() {
    storage = eng::NewObject("PrefabStorage");
    SimplePool::SetStorage(&storage->transform());
    bullet = eng::NewTemplate("Bullet");
  }
  // Runs before the base class destroys the engine, so the queued copies are cleared while it
  // still exists.
  ~SimplePoolTest() override {
    SimplePool::ClearPool();
    SimplePool::SetStorage(nullptr);
  }
  eng::GameObject* Spawn(glm::vec3 at = glm::vec3(0), bool active = true) {
    return SimplePool::Spawn(bullet, at, glm::quat(1, 0, 0, 0), active);
  }
  eng::GameObject* storage;
  eng::GameObject* bullet;
};

// Despawn is given only the object, not its template, so the copy carries a PoolMember that leads
// back to its pool.
TEST_F(SimplePoolTest, FirstSpawnMakesAPooledCopyUnderTheStorage) {
  eng::GameObject* b = Spawn({1, 2, 3});
  ASSERT_NE(b, nullptr);
  EXPECT_NE(b, bullet);
  EXPECT_EQ(b->transform().parent(), &storage->transform());
  EXPECT_EQ(b->transform().position(), glm::vec3(1, 2, 3));
  EXPECT_TRUE(b->activeInHierarchy());
  ASSERT_NE(b->GetComponent<SimplePool::PoolMember>(), nullptr);
  EXPECT_EQ(b->GetComponent<SimplePool::PoolMember>()->myPool.get(), SimplePool::GetPool(bullet));
}

// The copy is detached from the storage first, which shows that Despawn puts it back there and
// does not merely leave it in place.
TEST_F(SimplePoolTest, DespawnedObjectIsReusedMovedAndReactivated) {
  eng::GameObject* b = Spawn({1, 0, 0});
  b->transform().SetParent(nullptr);
  SimplePool::Despawn(b);
  EXPECT_FALSE(b->activeSelf());
  EXPECT_EQ(b->transform().parent(), &storage->transform());
  EXPECT_EQ(Spawn({0, 5, 0}), b);
  EXPECT_TRUE(b->activeSelf());
  EXPECT_EQ(b->transform().position(), glm::vec3(0, 5, 0));
  // In use: the pool grows instead.
  EXPECT_NE(Spawn(), b);
}

// Counts wake-ups, as a particle buffer or a physics body is made on the first one.
class Waker : public eng::Component {
  ENG_COMPONENT(Waker)
 public:
  // Shared by all copies, so a test has to reset it before counting.
  static inline int awakes = 0;
  void Awake() override { ++awakes; }
};

// Prewarm fills the queue up to a count and does not add that many each time. Two copies wake
// early and serve two spawns, and the third spawn has to make a new one, bringing the count to 3.
TEST_F(SimplePoolTest, PrewarmedCopiesWakeAheadOfPlayAndServeTheFirstSpawns) {
  bullet->AddComponent<Waker>();
  // Reset after the component is added to the template, so only the copies are counted.
  Waker::awakes = 0;
  SimplePool::Prewarm(bullet, 2);
  SimplePool::Prewarm(bullet, 2);  // already holds two: makes nothing
  EXPECT_EQ(Waker::awakes, 2);
  ASSERT_NE(SimplePool::GetPool(bullet), nullptr);
  EXPECT_EQ(SimplePool::GetPool(bullet)->InactiveCount(), 2u);
  for (eng::Transform* c : storage->transform().children()) EXPECT_FALSE(c->gameObject()->activeSelf());
  eng::GameObject* a = Spawn({1, 0, 0});
  eng::GameObject* b = Spawn({2, 0, 0});
  EXPECT_NE(a, b);
  EXPECT_EQ(Waker::awakes, 2) << "no new copy for the first two spawns";
  EXPECT_TRUE(a->activeInHierarchy());
  EXPECT_EQ(b->transform().position(), glm::vec3(2, 0, 0));
  Spawn();
  EXPECT_EQ(Waker::awakes, 3);
}

TEST_F(SimplePoolTest, SpawnInactiveLeavesTheObjectInactive) {
  eng::GameObject* b = Spawn({}, false);
  EXPECT_FALSE(b->activeSelf());
}

// A second queue entry would hand the same object to two callers. One entry means the first spawn
// gets b back and the next gets another copy.
TEST_F(SimplePoolTest, DespawningTwiceQueuesOnce) {
  eng::GameObject* b = Spawn();
  SimplePool::Despawn(b);
  SimplePool::Despawn(b);
  EXPECT_EQ(SimplePool::GetPool(bullet)->InactiveCount(), 1u);
  EXPECT_EQ(Spawn(), b);
  EXPECT_NE(Spawn(), b);
}

// An object that came from no pool is destroyed instead of queued, and null is accepted. The frame
// is run so that the destruction has taken effect before the Ref is read.
TEST_F(SimplePoolTest, DespawningAForeignObjectDestroysIt) {
  eng::Ref<eng::GameObject> stray = eng::NewObject("Stray");
  SimplePool::Despawn(stray.get());
  SimplePool::Despawn(nullptr);
  engine().Frame();
  EXPECT_FALSE(stray);
}

// a was queued ahead of b, so Spawn meets its dead entry and has to pass over it.
TEST_F(SimplePoolTest, QueuedObjectDestroyedElsewhereIsSkipped) {
  eng::GameObject* a = Spawn();
  eng::GameObject* b = Spawn();
  SimplePool::Despawn(a);
  SimplePool::Despawn(b);
  eng::DestroyImmediate(a);
  EXPECT_EQ(Spawn(), b);
}

// Clearing reaches queued copies only; the one in use stays alive. The next Spawn starts a new
// pool, so it cannot return inUse, which went back to the old one.
TEST_F(SimplePoolTest, ClearDestroysQueuedObjectsAndForgetsPools) {
  eng::Ref<eng::GameObject> queued = Spawn();
  eng::GameObject* inUse = Spawn();
  SimplePool::Despawn(queued.get());
  SimplePool::ClearPool();
  EXPECT_EQ(SimplePool::GetPool(bullet), nullptr);
  engine().Frame();
  EXPECT_FALSE(queued);
  // An object still in use goes back to its old pool without harm.
  SimplePool::Despawn(inUse);
  EXPECT_FALSE(inUse->activeSelf());
  eng::GameObject* fresh = Spawn();
  EXPECT_NE(fresh, inUse);
}

// The cast gives the null argument a definite pointer type.
TEST_F(SimplePoolTest, EmptyTemplateSpawnsNothing) {
  EXPECT_EQ(SimplePool::Spawn(static_cast<eng::GameObject*>(nullptr), glm::vec3(0), glm::quat(1, 0, 0, 0)), nullptr);
}

}  // namespace
}  // namespace game
