// Part of the physics world (see PhysicsInternal.h).
#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"

namespace eng {

// ---------------------------------------------------------------- step

void PhysicsWorld::OnFixedStep(float fixedDeltaTime) { Step(fixedDeltaTime); }

// Runs one step in a fixed order: pending changes, then transforms set by code, go to Bullet;
// Bullet simulates; the new poses return to the transforms; contacts are gathered and callbacks
// run. Callbacks come last, so they see transforms already written back.
void PhysicsWorld::Step(float dt) {
  // Written as a negated test so that NaN is turned away too; dt <= 0 would let it through.
  if (!(dt > 0.f)) return;
  Flush();
  SyncToBullet(dt);
  ForgetStaleAabbs();  // teleported bodies are active: the step updates their bounds
  const auto start = std::chrono::steady_clock::now();
  // With zero substeps Bullet advances by exactly dt in one go and carries no leftover time into
  // the next call.
  world_->stepSimulation(dt, 0, dt);
  bulletStepSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  WriteBack();
  CollectContacts();
  DispatchContacts();
}

// A dt of zero adds nothing to the rest timers, so calling this between steps brings no kinematic
// body closer to sleep. Move targets stay queued until WriteBack clears them.
void PhysicsWorld::SyncTransforms() {
  Flush();
  SyncToBullet(0.f);
}

void PhysicsWorld::SyncMoved(Rigidbody* rb) {
  Slot* s = rb->inWorld_ ? SlotOf(rb) : nullptr;
  // A version equal to the last one seen means no code has written the transform since, so the
  // usual case costs one comparison.
  if (!s || s->transform->version() == s->seen) return;
  s->seen = s->transform->version();
  s->rest = 0.f;
  Teleport(*s);
}

void PhysicsWorld::SyncToBullet(float dt) {
  // Transforms set by code are teleports.
  for (Slot& s : kinematicSlots_) {
    const uint64_t v = s.transform->version();
    if (v != s.seen) {
      s.seen = v;
      s.rest = 0.f;
      Teleport(s);
    } else if (s.rest <= kKinematicSleepSeconds) {
      // Bullet never puts kinematic bodies to sleep; resting ones would cost
      // a bounds update every step, so we do, as it does dynamic ones.
      s.rest += dt;
      // The timer stops growing once past the limit, so this is tried once per rest. Setting rest
      // back to zero starts it again.
      if (s.rest > kKinematicSleepSeconds && s.body->getActivationState() == ACTIVE_TAG)
        s.body->setActivationState(ISLAND_SLEEPING);
    }
  }
  for (Slot& s : dynamicSlots_) {
    const uint64_t v = s.transform->version();
    if (v == s.seen) continue;
    s.seen = v;
    Teleport(s);
  }
  // MovePosition targets are reached over the step: Bullet gives a kinematic
  // body the velocity from its last pose, so it pushes what it meets.
  for (Rigidbody* rb : movers_) {
    Slot* s = rb->inWorld_ ? SlotOf(rb) : nullptr;
    if (!s) continue;
    btRigidBody& b = *s->body;
    // Starting from the current pose lets a move of position alone keep the rotation, and the
    // reverse. Targets are given for the object, while Bullet holds the body's pose, hence the
    // conversion each way.
    btTransform target = ObjectPoseOf(rb, b.getWorldTransform());
    if (rb->hasMove_) target.setOrigin(bt::V(rb->movePos_));
    if (rb->hasMoveRot_) target.setRotation(bt::Q(rb->moveRot_));
    b.setWorldTransform(BodyPoseFor(rb, target));
    // A kinematic body must keep its old interpolation pose, since Bullet measures its velocity
    // from there to the new pose. A dynamic body just jumps and keeps the velocity it had.
    if (!rb->isKinematic_) b.setInterpolationWorldTransform(b.getWorldTransform());
    b.activate(true);
    world_->updateSingleAabb(&b);
    s->rest = 0.f;
  }
  for (Collider* c : statics_) {
    Transform& t = *c->transform();
    if (t.version() == c->seenVersion_) continue;
    c->seenVersion_ = t.version();
    // The Bullet object's origin is the collider's centre in world space, not the transform's own
    // position.
    btTransform world(bt::Q(t.rotation()), bt::V(t.TransformPoint(c->center_)));
    c->object_->setWorldTransform(world);
    c->object_->setInterpolationWorldTransform(world);
    world_->updateSingleAabb(c->object_.get());
  }
}

void PhysicsWorld::WriteBack() {
  for (Slot& s : dynamicSlots_) {
    if (!s.body->isActive()) continue;
    const btTransform w = ObjectPoseOf(s.rb, s.body->getWorldTransform());
    Transform& t = *s.rb->transform();
    t.SetPositionAndRotation(bt::G(w.getOrigin()), bt::G(w.getRotation()));
    // Taking the version after our own write keeps the next sync from mistaking it for a teleport,
    // which would happen every step.
    s.seen = t.version();
  }
  for (Rigidbody* rb : movers_) {
    // Cleared even for bodies that have left the world: MovePosition and MoveRotation queue a body
    // only while both flags are false.
    rb->hasMove_ = rb->hasMoveRot_ = false;
    // Dynamic movers were already written by the loop above.
    Slot* s = rb->inWorld_ && rb->isKinematic_ ? SlotOf(rb) : nullptr;
    if (!s) continue;
    const btTransform w = ObjectPoseOf(rb, s->body->getWorldTransform());
    Transform& t = *rb->transform();
    t.SetPositionAndRotation(bt::G(w.getOrigin()), bt::G(w.getRotation()));
    s->seen = t.version();
  }
  movers_.clear();
  for (Collider* c : followers_) {
    Rigidbody* rb = c->body_;
    if (!rb || !rb->inWorld_ || !rb->body_->isActive()) continue;
    // Followers are collision objects of their own, which Bullet does not move with the body, so
    // each is placed again from the body's new pose and its fixed offset.
    c->object_->setWorldTransform(ObjectPoseOf(rb, rb->body_->getWorldTransform()) * bt::FromMatrix(c->localToBody_));
    world_->updateSingleAabb(c->object_.get());
  }
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) const {
  // The user index tells which type the user pointer holds, so it must be checked before the cast.
  if (o->getUserIndex() == bt::kColliderObject) return static_cast<Collider*>(o->getUserPointer());
  if (o->getUserIndex() != bt::kBodyObject) return nullptr;
  auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
  if (rb->solids_.empty()) return nullptr;
  if (!rb->compound_) return rb->solids_[0];
  // Child i of the compound stands for solids_[i], so both must keep the same order. An index
  // outside the list, such as -1, gives no collider.
  if (childIndex < 0 || static_cast<size_t>(childIndex) >= rb->solids_.size()) return nullptr;
  return rb->solids_[static_cast<size_t>(childIndex)];
}

// Rebuilds the list of touching pairs from Bullet's manifolds. Each touch is stored with the
// earlier created collider as a, its points and normal swapped to match, so a pair that Bullet
// reports the other way round next step still counts as the same pair.
void PhysicsWorld::CollectContacts() {
  touches_.clear();
  btDispatcher& d = *world_->getDispatcher();
  const int n = d.getNumManifolds();
  const float offset = settings_.contactOffset;
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    const bool asleep = !o0->isActive() && !o1->isActive();
    // A sleeping pair of single shapes only needs to be known, not measured.
    const bool once = asleep && !o0->getCollisionShape()->isCompound() && !o1->getCollisionShape()->isCompound();
    for (int k = 0; k < points; ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      // Bullet also keeps points that are still apart. With an offset of 0.01, a gap of 0.005
      // counts as touching and one of 0.02 does not; overlaps are negative and pass.
      if (p.getDistance() > offset) continue;
      Collider* c0 = ColliderOf(o0, p.m_index0);
      Collider* c1 = ColliderOf(o1, p.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      // Bullet's normal points from body 1 towards body 0.
      if (c0->CreationSerial() < c1->CreationSerial())
        touches_.push_back(
            {c0, c1, p.getPositionWorldOnA(), p.getPositionWorldOnB(), p.m_normalWorldOnB, p.getDistance(), asleep});
      else
        touches_.push_back(
            {c1, c0, p.getPositionWorldOnB(), p.getPositionWorldOnA(), -p.m_normalWorldOnB, p.getDistance(), asleep});
      // Reached only after a touch was stored, so points skipped above do not use up the one that
      // is kept.
      if (once) break;
    }
  }
  // Sorting by serial rather than address keeps the order of events independent of memory layout.
  std::sort(touches_.begin(), touches_.end(), [](const Touch& x, const Touch& y) {
    return x.a != y.a ? x.a->CreationSerial() < y.a->CreationSerial() : x.b->CreationSerial() < y.b->CreationSerial();
  });
  prevPairs_.swap(pairs_);
  pairs_.clear();
  // One pair can have several touches, now side by side. Touches AB, AB, AC become pair AB with
  // first 0 and count 2, and pair AC with first 2 and count 1.
  for (uint32_t i = 0; i < touches_.size();) {
    uint32_t j = i;
    while (j < touches_.size() && touches_[j].a == touches_[i].a && touches_[j].b == touches_[i].b) ++j;
    Pair p{touches_[i].a, touches_[i].b, touches_[i].a->isTrigger_ || touches_[i].b->isTrigger_, touches_[i].asleep, i,
           j - i};
    pairs_.push_back(p);
    i = j;
  }
  // Touches are sorted by (a, b); a pair's trigger flag follows from them.
  std::sort(pairs_.begin(), pairs_.end());
}

// A purged pair gets no Exit event, as exits are found from prevPairs_. Erasing keeps the rest in
// sorted order, and touches_ is left alone so their indices still hold.
void PhysicsWorld::PurgePairs(Collider* c) {
  auto gone = [c](const Pair& p) { return p.a == c || p.b == c; };
  std::erase_if(pairs_, gone);
  std::erase_if(prevPairs_, gone);
}

void PhysicsWorld::DispatchContacts() {
  events_.clear();
  contacts_.clear();
  // Read after the step, so these are the velocities the solver left, not those at impact.
  auto velocityOf = [](const Collider* c) {
    Rigidbody* rb = c->attachedRigidbody();
    return rb && rb->body_ ? bt::G(rb->body_->getLinearVelocity()) : glm::vec3(0.f);
  };
  auto addEvent = [&](Event::Kind kind, const Pair& p, bool withContacts) {
    Event e{kind, p.trigger,       Ref<Collider>(p.a), Ref<Collider>(p.b), static_cast<uint32_t>(contacts_.size()),
            0,    velocityOf(p.a), velocityOf(p.b)};
    if (withContacts && !p.trigger) {
      // Contacts are stored twice, first for a and then for b, with the normal turned to point
      // towards whichever collider gets the callback.
      e.count = p.count;
      for (uint32_t i = 0; i < p.count; ++i) {
        const Touch& t = touches_[p.first + i];
        contacts_.push_back({bt::G(t.onB), bt::G(t.normalOnA), t.separation, p.a, p.b});
      }
      for (uint32_t i = 0; i < p.count; ++i) {
        const Touch& t = touches_[p.first + i];
        contacts_.push_back({bt::G(t.onA), -bt::G(t.normalOnA), t.separation, p.b, p.a});
      }
    }
    events_.push_back(e);
  };
  // Both lists are sorted: walk them together.
  size_t i = 0, j = 0;
  // If AB and AC touched last step and AC and AD touch now, this gives Exit AB, Stay AC and Enter
  // AD.
  while (i < pairs_.size() || j < prevPairs_.size()) {
    if (j >= prevPairs_.size() || (i < pairs_.size() && pairs_[i] < prevPairs_[j])) {
      addEvent(Event::Enter, pairs_[i++], true);
    } else if (i >= pairs_.size() || prevPairs_[j] < pairs_[i]) {
      // An old pair's touch indices refer to last step's touches_, since overwritten, so an Exit
      // carries no contacts.
      addEvent(Event::Exit, prevPairs_[j++], false);
    } else {
      // Sleeping pairs raise no Stay, but both indices still advance, so they raise no Exit
      // either.
      if (!pairs_[i].asleep) addEvent(Event::Stay, pairs_[i], true);
      ++i;
      ++j;
    }
  }

  // Callbacks may enable, disable or destroy anything: each side is looked
  // up through its handle right before it is called.
  auto deliver = [](GameObject* g, const Event& e, Collider& other, const Collision* col) {
    if (!g || !g->activeInHierarchy()) return;
    const auto& comps = g->components();
    // Goes by index and reads the size each time, since a callback may add components and move the
    // vector's storage.
    for (size_t k = 0; k < comps.size(); ++k) {
      Component* c = comps[k].get();
      if (c->Killed() || !g->activeInHierarchy()) continue;
      if (e.trigger) {
        if (e.kind == Event::Enter)
          c->OnTriggerEnter(other);
        else if (e.kind == Event::Stay)
          c->OnTriggerStay(other);
        else
          c->OnTriggerExit(other);
      } else {
        if (e.kind == Event::Enter)
          c->OnCollisionEnter(*col);
        else if (e.kind == Event::Stay)
          c->OnCollisionStay(*col);
        else
          c->OnCollisionExit(*col);
      }
    }
  };
  for (size_t k = 0; k < events_.size(); ++k) {
    const Event& e = events_[k];
    for (int side = 0; side < 2; ++side) {
      Collider* self = side == 0 ? e.a.get() : e.b.get();
      Collider* other = side == 0 ? e.b.get() : e.a.get();
      if (!self || !other) break;
      Collision col;
      col.collider = other;
      col.rigidbody = other->attachedRigidbody();
      col.gameObject = other->gameObject();
      col.transform = other->transform();
      col.relativeVelocity = side == 0 ? e.velB - e.velA : e.velA - e.velB;
      // With first 10 and count 3, side 0 reads contacts 10 to 12 and side 1 reads 13 to 15.
      if (e.count) col.contacts = std::span<const ContactPoint>(contacts_.data() + e.first + side * e.count, e.count);
      GameObject* g = self->gameObject();
      deliver(g, e, *other, &col);
      Rigidbody* rb = self->attachedRigidbody();
      // A body on another object than its collider hears of the contact as well; on the same
      // object it would be told twice.
      if (rb && rb->gameObject() != g && (side == 0 ? e.a.get() : e.b.get()))
        deliver(rb->gameObject(), e, *other, &col);
    }
  }
}

}  // namespace eng
