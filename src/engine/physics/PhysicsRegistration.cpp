// Part of the physics world (see PhysicsInternal.h).
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"

namespace eng {

// ---------------------------------------------------------------- registration

void PhysicsWorld::Register(Collider* c) {
  // Registering twice changes nothing, and a collider from another world leaves that one first. No
  // Bullet object is made here; the next Flush does that through Attach.
  if (c->world_ == this) return;
  if (c->world_) c->world_->Unregister(c);
  c->world_ = this;
  colliders_.push_back(c);
  c->layerListener_ = c->gameObject()->layerChanged().Add([this, c](GameObject*) {
    if (c->object_) MarkRefilter(c->object_.get());
  });
  MarkDirty(c);
}

void PhysicsWorld::Unregister(Collider* c) {
  if (c->world_ != this) return;
  // Detach and PurgePairs come first, while the collider is still complete: the body's lists,
  // Bullet's user pointers and the contact pairs hold raw pointers to it.
  Detach(c);
  PurgePairs(c);
  if (c->gameObject()) c->gameObject()->layerChanged().Remove(c->layerListener_);
  c->layerListener_ = 0;
  // Retired, not destroyed: the body's built shape may still point at it until the next flush.
  Retire(std::move(c->shape_));
  c->shapeStale_ = false;
  c->world_ = nullptr;
  c->dirty_ = false;
  std::erase(colliders_, c);
  std::erase(dirtyColliders_, c);
}

void PhysicsWorld::Register(Rigidbody* rb) {
  if (rb->world_ == this) return;
  if (rb->world_) rb->world_->Unregister(rb);
  rb->world_ = this;
  bodies_.push_back(rb);
  orderDirty_ = true;
  rb->layerListener_ = rb->gameObject()->layerChanged().Add([this, rb](GameObject* g) {
    if (rb->body_) {
      // The pair filter reads the layer from user index 2, so it must be set before the body is
      // added again.
      rb->body_->setUserIndex2(g->layer());
      MarkRefilter(rb->body_.get());
    }
  });
  MarkDirty(rb);
  // Colliders below now belong to this body.
  scratchColliders_.clear();
  // Attach looks for the nearest body above a collider, so those below must look again. One that
  // already has a nearer body simply finds it again.
  rb->gameObject()->GetComponentsInChildren(scratchColliders_);
  for (Collider* c : scratchColliders_)
    if (c->world_ == this) MarkDirty(c);
  // Joints waiting for this body.
  for (Joint* j : joints_)
    if (!j->constraint_ && (j->connectedBody() == rb || j->body() == rb)) MarkDirty(j);
}

void PhysicsWorld::Unregister(Rigidbody* rb) {
  if (rb->world_ != this) return;
  // The stale list holds raw pointers that queries follow, so the body must leave it here.
  if (rb->aabbStale_) {
    std::erase(staleAabbs_, rb);
    rb->aabbStale_ = false;
  }
  while (!rb->joints_.empty()) DropJoint(rb->joints_.back());
  // Its colliders become static or move to a body above.
  std::vector<Collider*>& mine = scratchColliders_;
  // Copied first, because Detach erases from solids_ and triggers_ while the loop runs.
  mine.assign(rb->solids_.begin(), rb->solids_.end());
  mine.insert(mine.end(), rb->triggers_.begin(), rb->triggers_.end());
  for (Collider* c : mine) {
    Detach(c);
    MarkDirty(c);
  }
  if (rb->body_) {
    if (rb->inWorld_) {
      // The slot goes before the body: it holds a raw pointer to the btRigidBody that is reset
      // below.
      LeaveSlots(rb);
      world_->removeRigidBody(rb->body_.get());
    }
    std::erase(refilter_, static_cast<btCollisionObject*>(rb->body_.get()));
  }
  // A body enabled again starts from rest.
  rb->velocity_ = rb->angularVelocity_ = glm::vec3(0.f);
  rb->inWorld_ = false;
  rb->body_.reset();
  Retire(std::move(rb->compound_));
  Retire(std::move(rb->empty_));
  rb->solids_.clear();
  rb->triggers_.clear();
  if (rb->gameObject()) rb->gameObject()->layerChanged().Remove(rb->layerListener_);
  rb->layerListener_ = 0;
  rb->world_ = nullptr;
  rb->dirty_ = false;
  rb->hasMove_ = rb->hasMoveRot_ = false;
  std::erase(movers_, rb);
  std::erase(bodies_, rb);
  std::erase(dirtyBodies_, rb);
  // The Detach calls above queued this body for a rebuild; that entry must go too, or the flush
  // would follow a pointer to a body that has left.
  std::erase(dirtyShapes_, rb);
  for (Joint* j : joints_)
    if (j->connectedBody() == rb || j->body() == rb) MarkDirty(j);
}

void PhysicsWorld::Register(Joint* j) {
  if (j->world_ == this) return;
  if (j->world_) j->world_->Unregister(j);
  j->world_ = this;
  joints_.push_back(j);
  MarkDirty(j);
}

void PhysicsWorld::Unregister(Joint* j) {
  if (j->world_ != this) return;
  // The constraint must go while both Bullet bodies still exist, since it refers to them.
  DropJoint(j);
  j->world_ = nullptr;
  j->dirty_ = false;
  std::erase(joints_, j);
  std::erase(dirtyJoints_, j);
}

void PhysicsWorld::MarkDirty(Collider* c) {
  anyDirty_ = true;
  // The flag keeps one entry per collider in the list, however often it is marked before the
  // flush; bodies and joints work the same way.
  if (!c->dirty_) {
    c->dirty_ = true;
    dirtyColliders_.push_back(c);
  }
}

void PhysicsWorld::MarkDirty(Rigidbody* rb) {
  anyDirty_ = true;
  if (!rb->dirty_) {
    rb->dirty_ = true;
    dirtyBodies_.push_back(rb);
  }
}

void PhysicsWorld::MarkDirty(Joint* j) {
  anyDirty_ = true;
  if (!j->dirty_) {
    j->dirty_ = true;
    dirtyJoints_.push_back(j);
  }
}

void PhysicsWorld::MarkRefilter(btCollisionObject* o) {
  anyDirty_ = true;
  // A Bullet object has no dirty flag of ours, so the list itself is searched for duplicates.
  if (std::find(refilter_.begin(), refilter_.end(), o) == refilter_.end()) refilter_.push_back(o);
}

// ---------------------------------------------------------------- flush

void PhysicsWorld::QueueShape(Rigidbody* rb) {
  anyDirty_ = true;
  if (std::find(dirtyShapes_.begin(), dirtyShapes_.end(), rb) == dirtyShapes_.end()) dirtyShapes_.push_back(rb);
}

void PhysicsWorld::Retire(std::unique_ptr<btCollisionShape> shape) {
  // Bullet objects may still point at it until the flush rebuilds them.
  if (shape) retired_.push_back(std::move(shape));
  anyDirty_ = true;
}

// Solid static colliders rest (asleep); static triggers stay awake so that
// resting bodies inside them keep reporting.
void PhysicsWorld::Settle(btCollisionObject& o) {
  // (Bullet also marks kinematic bodies static: they have no mass.)
  if (o.getUserIndex() != bt::kColliderObject || o.isKinematicObject()) return;
  // Forced, because the plain setter does not take an object out of DISABLE_DEACTIVATION.
  o.forceActivationState(IsTriggerObject(&o) ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

void PhysicsWorld::AddToWorld(btCollisionObject* o) {
  // Bodies must go through addRigidBody: it also hands them the world's gravity and enters them in
  // the list of simulated bodies.
  if (auto* body = btRigidBody::upcast(o))
    world_->addRigidBody(body);
  else
    world_->addCollisionObject(o);
}

void PhysicsWorld::RemoveFromWorld(btCollisionObject* o) {
  if (auto* body = btRigidBody::upcast(o))
    world_->removeRigidBody(body);
  else
    world_->removeCollisionObject(o);
}

void PhysicsWorld::Flush() {
  // Queries call this each time, so it has to cost next to nothing when no change is waiting.
  if (!anyDirty_) return;
  // Cleared before the work, so whatever is marked during the flush raises it again and is not
  // forgotten.
  anyDirty_ = false;
  // Settings of bodies first: colliders look for their body.
  for (size_t i = 0; i < dirtyBodies_.size(); ++i) {
    Rigidbody* rb = dirtyBodies_[i];
    // Cleared before the build, so marking it again meanwhile adds a new entry; the loop goes by
    // index because the list may grow under it.
    rb->dirty_ = false;
    BuildBody(rb);
  }
  dirtyBodies_.clear();
  for (size_t i = 0; i < dirtyColliders_.size(); ++i) {
    Collider* c = dirtyColliders_[i];
    c->dirty_ = false;
    Attach(c);
  }
  dirtyColliders_.clear();
  // After the colliders, because Attach and Detach fill this list. A body that gained five
  // colliders is there once and is rebuilt once.
  for (Rigidbody* rb : dirtyShapes_) RebuildShape(rb);
  dirtyShapes_.clear();
  if (refilterAll_) {
    refilterAll_ = false;
    // The full list replaces the single entries, which it would otherwise repeat.
    refilter_.clear();
    for (Rigidbody* rb : bodies_)
      if (rb->inWorld_) refilter_.push_back(rb->body_.get());
    for (Collider* c : statics_) refilter_.push_back(c->object_.get());
    for (Collider* c : followers_) refilter_.push_back(c->object_.get());
  }
  // Re-adding recomputes the pairs under the new layer.
  for (btCollisionObject* o : refilter_) {
    // Without a handle the object is not in the world, so there is nothing to take out and put
    // back.
    if (o->getBroadphaseHandle() == nullptr) continue;
    RemoveFromWorld(o);
    AddToWorld(o);
    Settle(*o);
  }
  refilter_.clear();
  // Joints come last: their frames are worked out from the final Bullet frames, and RebuildShape
  // marks the joints of a body whose frame moved.
  for (size_t i = 0; i < dirtyJoints_.size(); ++i) {
    Joint* j = dirtyJoints_[i];
    j->dirty_ = false;
    BuildJoint(j);
  }
  dirtyJoints_.clear();
  if (orderDirty_) {
    // Poses are written parents first, so children end where their bodies are.
    orderDirty_ = false;
    for (Slot& s : dynamicSlots_) s.rb->depth_ = Depth(*s.transform);
    // Insertion sort: stable, no scratch buffer, and linear on the nearly
    // sorted list a spawn or two leaves behind.
    for (size_t i = 1; i < dynamicSlots_.size(); ++i) {
      Slot s = dynamicSlots_[i];
      size_t j = i;
      // Strictly greater, so equal depths keep their order. Depths 0, 1, 2, 1 become 0, 1, 1, 2,
      // with the last entry moved one place.
      for (; j > 0 && dynamicSlots_[j - 1].rb->depth_ > s.rb->depth_; --j) dynamicSlots_[j] = dynamicSlots_[j - 1];
      dynamicSlots_[j] = s;
    }
    // The sort moved entries, so each body's index must be written again or SlotOf and LeaveSlots
    // would reach another body's slot.
    for (size_t i = 0; i < dynamicSlots_.size(); ++i) dynamicSlots_[i].rb->slot_ = static_cast<int>(i);
  }
  // Shapes have been rebuilt by now, so the retired ones can be freed.
  retired_.clear();
}

void PhysicsWorld::BuildBody(Rigidbody* rb) {
  Transform& t = *rb->transform();
  if (!rb->body_) {
    // The body starts massless with an empty shape, so that it exists before any collider is
    // attached; RebuildShape gives it the real shape and mass.
    rb->empty_ = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, rb->empty_.get());
    rb->body_ = std::make_unique<btRigidBody>(info);
    rb->body_->setUserPointer(rb);
    rb->body_->setUserIndex(bt::kBodyObject);
    rb->body_->setWorldTransform(BodyPoseFor(rb, PoseOf(t)));
    rb->body_->setInterpolationWorldTransform(rb->body_->getWorldTransform());
    rb->body_->setLinearVelocity(bt::V(rb->velocity_));
    rb->body_->setAngularVelocity(bt::V(rb->angularVelocity_));
    rb->seenVersion_ = t.version();
    rb->builtKinematic_ = !rb->isKinematic_;  // forces the mode switch below
    QueueShape(rb);
  }
  btRigidBody& b = *rb->body_;
  b.setUserIndex2(rb->gameObject()->layer());
  // The repaired value is stored, so the error is not logged again at the next build. The second
  // test catches NaN and infinity, which pass the first.
  if (rb->mass_ <= 0.f || !std::isfinite(rb->mass_)) {
    Log::Error(Str("Rigidbody on '", rb->name(), "': mass ", rb->mass_, " must be positive; using 1"));
    rb->mass_ = 1.f;
  }
  // Drag 1 gives a damping of about 0.632, so one second leaves about 0.368 of the speed, which is
  // exp(-1).
  b.setDamping(Damping(rb->drag_), Damping(rb->angularDrag_));
  int k = rb->constraints_;
  // A factor of 0 cancels motion along that axis, so a set freeze bit maps to 0.
  b.setLinearFactor(
      btVector3(k & kFreezePositionX ? 0.f : 1.f, k & kFreezePositionY ? 0.f : 1.f, k & kFreezePositionZ ? 0.f : 1.f));
  b.setAngularFactor(
      btVector3(k & kFreezeRotationX ? 0.f : 1.f, k & kFreezeRotationY ? 0.f : 1.f, k & kFreezeRotationZ ? 0.f : 1.f));
  ApplyContinuous(rb);
  int flags = b.getFlags();
  // The flag merely stops the world from assigning its gravity; a value the body already has would
  // go on acting, hence the explicit zero below.
  b.setFlags(rb->useGravity_ ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
  if (!rb->useGravity_)
    b.setGravity(btVector3(0, 0, 0));
  else if (!rb->isKinematic_)
    b.setGravity(world_->getGravity());

  // builtKinematic_ is the mode the Bullet body was last set up for, isKinematic_ the one wanted
  // now.
  bool modeChanged = rb->builtKinematic_ != rb->isKinematic_;
  if (modeChanged && rb->inWorld_) {
    // Out of the world before the flags change: Bullet chooses the collision group by static or
    // kinematic state when a body is added.
    LeaveSlots(rb);
    world_->removeRigidBody(&b);
    rb->inWorld_ = false;
  }
  if (modeChanged) QueueShape(rb);  // (re-)added with the new mass there
  if (modeChanged) {
    rb->builtKinematic_ = rb->isKinematic_;
    int cf = b.getCollisionFlags();
    b.setCollisionFlags(rb->isKinematic_ ? cf | btCollisionObject::CF_KINEMATIC_OBJECT
                                         : cf & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    // A body switched either way starts from rest at its transform.
    b.setWorldTransform(BodyPoseFor(rb, PoseOf(t)));
    b.setInterpolationWorldTransform(b.getWorldTransform());
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.clearForces();
    rb->seenVersion_ = t.version();
    b.forceActivationState(ACTIVE_TAG);
    b.setDeactivationTime(0);
  } else if (!rb->inWorld_) {
    QueueShape(rb);
  } else {
    // Mass and gravity may have changed while in the world.
    btVector3 inertia(0, 0, 0);
    // A body in the world takes a new mass in place. Without a shape it gets a made-up inertia,
    // 0.5 per axis for mass 5, because Bullet reads zero inertia as unable to turn.
    if (!rb->isKinematic_) {
      if (HasShape(&b))
        b.getCollisionShape()->calculateLocalInertia(rb->mass_, inertia);
      else
        inertia.setValue(0.1f * rb->mass_, 0.1f * rb->mass_, 0.1f * rb->mass_);
      b.setMassProps(rb->mass_, inertia);
      // setMassProps changes the local inertia; this derives the world one from it and the current
      // rotation.
      b.updateInertiaTensor();
    }
  }
}

void PhysicsWorld::Detach(Collider* c) {
  if (Rigidbody* rb = c->body_) {
    auto it = std::find(rb->solids_.begin(), rb->solids_.end(), c);
    if (it != rb->solids_.end()) {
      rb->solids_.erase(it);
      // The body keeps its old shape until the flush rebuilds it, so the collider's shape must
      // outlive this call. Detach leaves shape_ alone, and Attach can use it again.
      QueueShape(rb);
    }
    std::erase(rb->triggers_, c);
  }
  c->body_ = nullptr;
  c->childIndex_ = -1;
  if (c->object_) {
    // Bullet's world and the refilter list keep raw pointers, so the object leaves both before it
    // is destroyed.
    if (c->object_->getBroadphaseHandle()) world_->removeCollisionObject(c->object_.get());
    std::erase(refilter_, c->object_.get());
    c->object_.reset();
    std::erase(statics_, c);
    std::erase(followers_, c);
  }
}

void PhysicsWorld::Attach(Collider* c) {
  // Starting from a detached state makes Attach repeatable: a collider marked for any reason is
  // never listed twice.
  Detach(c);
  if (c->shapeStale_) {
    c->shapeStale_ = false;
    Retire(std::move(c->shape_));
  }
  // A disabled collider stays detached but stays registered and keeps the shape it has.
  if (!c->isActiveAndEnabled() || !c->gameObject()) return;
  Transform& t = *c->transform();
  if (!c->shape_) {
    // The scale is baked into the shape, which is why the poses below carry none.
    c->shape_ = c->BuildShape(t.lossyScale());
    if (!c->shape_) return;  // logged by BuildShape
  }
  Rigidbody* rb = nullptr;
  // The nearest registered body wins, the collider's own object included. One not in this world is
  // passed over and the search climbs on, which is how colliders move to a body above when theirs
  // leaves.
  for (Transform* p = &t; p; p = p->parent()) {
    Rigidbody* r = p->gameObject()->GetComponent<Rigidbody>();
    if (r && r->world_ == this) {
      rb = r;
      break;
    }
  }
  // Shape pose: the collider's world pose, moved by the scaled centre.
  btTransform world(bt::Q(t.rotation()), bt::V(t.TransformPoint(c->center_)));
  c->body_ = rb;
  if (rb && rb == c->GetComponent<Rigidbody>()) {
    // On the body's own object: only the scaled centre, exactly.
    c->localToBody_ = glm::mat4(1.f);
    // RebuildShape compares this matrix with identity exactly. Going through the inverse pose
    // could leave rounding errors and give a centred collider a tiny offset. Centre (0,1,0) at
    // scale 2 gives (0,2,0).
    c->localToBody_[3] = glm::vec4(c->center_ * t.lossyScale(), 1.f);
  } else if (rb) {
    btTransform body = PoseOf(*rb->transform());
    btTransform local = body.inverse() * world;
    glm::mat4 m;
    local.getOpenGLMatrix(&m[0][0]);
    c->localToBody_ = m;
  }
  if (rb && !c->isTrigger_) {
    // A solid collider gets no object of its own; it becomes part of the body's shape, and the
    // body's layer counts for collisions.
    rb->solids_.push_back(c);
    QueueShape(rb);
    return;
  }
  c->object_ = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *c->object_;
  o.setCollisionShape(c->shape_.get());
  o.setUserPointer(c);
  o.setUserIndex(bt::kColliderObject);
  o.setUserIndex2(c->gameObject()->layer());
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  // A trigger on a body is kinematic instead of static, since it moves with that body. Its own
  // object lets it report without being part of the body's shape.
  if (rb) flags = btCollisionObject::CF_KINEMATIC_OBJECT;
  if (c->isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  // Placed from the Bullet body, not from the transform, so that it lines up with the body's
  // solids. body_ exists here because Flush builds bodies before colliders.
  o.setWorldTransform(rb ? ObjectPoseOf(rb, rb->body_->getWorldTransform()) * bt::FromMatrix(c->localToBody_) : world);
  o.setInterpolationWorldTransform(o.getWorldTransform());
  c->seenVersion_ = t.version();
  if (rb) {
    rb->triggers_.push_back(c);
    o.forceActivationState(DISABLE_DEACTIVATION);
  }
  world_->addCollisionObject(&o);
  Settle(o);
  (rb ? followers_ : statics_).push_back(c);
}

void PhysicsWorld::RebuildShape(Rigidbody* rb) {
  if (rb->world_ != this || !rb->body_) return;
  btRigidBody& b = *rb->body_;
  // Removing the body also drops Bullet's cached pairs and contacts, which were made with the old
  // shape.
  if (rb->inWorld_) {
    LeaveSlots(rb);
    world_->removeRigidBody(&b);
    rb->inWorld_ = false;
  }
  btCollisionShape* shape = rb->empty_.get();
  Retire(std::move(rb->compound_));
  // The object's pose stays; the Bullet frame moves with the new offset.
  const btTransform objectPose = ObjectPoseOf(rb, b.getWorldTransform());
  const btTransform objectPrev = ObjectPoseOf(rb, b.getInterpolationWorldTransform());
  const bool hadOffset = rb->hasOffset_;
  const glm::vec3 oldPos = rb->offsetPos_;
  const glm::quat oldRot = rb->offsetRot_;
  // Cleared only after both poses were taken with the old offset; BodyPoseFor below applies the
  // new one.
  rb->hasOffset_ = false;
  // A single collider needs no compound: its shape is used directly and the Bullet frame moves
  // onto it. With the object unrotated at (0,3,0) and the collider at local (0,1,0), the frame
  // sits at (0,4,0).
  if (rb->solids_.size() == 1) {
    Collider* c = rb->solids_[0];
    shape = c->shape_.get();
    c->childIndex_ = 0;
    if (c->localToBody_ != glm::mat4(1.f)) {
      btTransform local = bt::FromMatrix(c->localToBody_);
      rb->hasOffset_ = true;
      rb->offsetPos_ = bt::G(local.getOrigin());
      rb->offsetRot_ = bt::G(local.getRotation());
    }
  } else if (!rb->solids_.empty()) {
    // No dynamic tree: queries on it would allocate, and bodies have few parts.
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(rb->solids_.size()));
    // Children go in by the order of solids_, so childIndex_, Bullet's child index and the
    // position in the list agree until a collider is detached.
    for (size_t i = 0; i < rb->solids_.size(); ++i) {
      Collider* c = rb->solids_[i];
      btTransform local;
      local.setFromOpenGLMatrix(&c->localToBody_[0][0]);
      compound->addChildShape(local, c->shape_.get());
      c->childIndex_ = static_cast<int>(i);
    }
    shape = compound.get();
    rb->compound_ = std::move(compound);
  }
  b.setCollisionShape(shape);
  b.setWorldTransform(BodyPoseFor(rb, objectPose));
  b.setInterpolationWorldTransform(BodyPoseFor(rb, objectPrev));
  // Joints hold frames in the old Bullet frame: make them again.
  if (rb->hasOffset_ != hadOffset || rb->offsetPos_ != oldPos || rb->offsetRot_ != oldRot)
    for (Joint* j : rb->joints_) MarkDirty(j);
  btVector3 inertia(0, 0, 0);
  if (rb->isKinematic_) {
    // Zero mass is how Bullet knows that forces and contacts must not move the body.
    b.setMassProps(0.f, inertia);
  } else {
    if (HasShape(&b))
      shape->calculateLocalInertia(rb->mass_, inertia);
    else
      inertia.setValue(0.1f * rb->mass_, 0.1f * rb->mass_, 0.1f * rb->mass_);
    b.setMassProps(rb->mass_, inertia);
  }
  b.updateInertiaTensor();
  // The sweep radius depends on the shape, so it is worked out again for the new one.
  ApplyContinuous(rb);
  // Added after shape, pose and mass are set, because Bullet works out bounds and pairs and looks
  // at the mass at this moment.
  world_->addRigidBody(&b);
  if (!rb->useGravity_) b.setGravity(btVector3(0, 0, 0));
  rb->inWorld_ = true;
  EnterSlots(rb);
  b.activate(true);
  world_->updateSingleAabb(&b);
}

void PhysicsWorld::ApplyContinuous(Rigidbody* rb) {
  btRigidBody& b = *rb->body_;
  float radius = 0.f;
  // With continuous collision off or no shape the radius stays 0, and a threshold of 0 turns
  // Bullet's sweep off. A bounding radius of 1 gives 0.5 for both values.
  if (rb->continuous_ && HasShape(&b)) {
    btVector3 centre;
    b.getCollisionShape()->getBoundingSphere(centre, radius);
  }
  // Sweep when a step moves the body more than half its size.
  b.setCcdMotionThreshold(radius * 0.5f);
  b.setCcdSweptSphereRadius(radius * 0.5f);
}

void PhysicsWorld::EnterSlots(Rigidbody* rb) {
  auto& list = rb->isKinematic_ ? kinematicSlots_ : dynamicSlots_;
  // Remembered because isKinematic_ may change before the body leaves; LeaveSlots must look in the
  // list it was really put in.
  rb->slotKinematic_ = rb->isKinematic_;
  rb->slot_ = static_cast<int>(list.size());
  list.push_back({rb->transform(), rb, rb->body_.get(), rb->seenVersion_, 0.f});
  if (!rb->isKinematic_) orderDirty_ = true;
}

void PhysicsWorld::LeaveSlots(Rigidbody* rb) {
  if (rb->slot_ < 0) return;
  auto& list = rb->slotKinematic_ ? kinematicSlots_ : dynamicSlots_;
  const size_t i = static_cast<size_t>(rb->slot_);
  // The version last seen goes back to the body, so the next EnterSlots carries on from it.
  rb->seenVersion_ = list[i].seen;
  if (i + 1 != list.size()) {
    // The last entry fills the gap, so removal costs the same at any length. When slot 1 of 4
    // leaves, the entry of slot 3 moves to 1 and its body is told; the depth order is then broken
    // and sorted again in Flush.
    list[i] = list.back();
    list[i].rb->slot_ = static_cast<int>(i);
    if (!rb->slotKinematic_) orderDirty_ = true;
  }
  list.pop_back();
  rb->slot_ = -1;
}

PhysicsWorld::Slot* PhysicsWorld::SlotOf(Rigidbody* rb) {
  if (rb->slot_ < 0) return nullptr;
  // The pointer goes into a vector: it does not survive a body entering or leaving, or the sort in
  // Flush.
  return &(rb->slotKinematic_ ? kinematicSlots_ : dynamicSlots_)[static_cast<size_t>(rb->slot_)];
}

void PhysicsWorld::Teleport(Slot& s) {
  btRigidBody& b = *s.body;
  b.setWorldTransform(BodyPoseFor(s.rb, PoseOf(*s.transform)));
  // Both poses jump together, so the teleport is not taken for motion between them.
  b.setInterpolationWorldTransform(b.getWorldTransform());
  b.activate(true);
  // The next step updates the bounds of every active body; a query before it
  // tests these bodies apart from the tree. Updating here too cost a second
  // tree update for every bone that follows a walking monster.
  if (!s.rb->aabbStale_) {
    s.rb->aabbStale_ = true;
    staleAabbs_.push_back(s.rb);
  }
}

void PhysicsWorld::ForgetStaleAabbs() {
  // Flags and list must be cleared together: queries skip a flagged body in the tree and reach it
  // through the list alone.
  for (Rigidbody* rb : staleAabbs_) rb->aabbStale_ = false;
  staleAabbs_.clear();
}

void PhysicsWorld::DropJoint(Joint* j) {
  if (j->constraint_) {
    world_->removeConstraint(j->constraint_.get());
    j->constraint_.reset();
  }
  // The built bodies are used, since the joint's current ones may differ by now.
  // Unregister(Rigidbody) loops until its joint list is empty and relies on these erases.
  if (j->builtA_) std::erase(j->builtA_->joints_, j);
  if (j->builtB_) std::erase(j->builtB_->joints_, j);
  j->builtA_ = j->builtB_ = nullptr;
}

void PhysicsWorld::BuildJoint(Joint* j) {
  DropJoint(j);
  if (!j->isActiveAndEnabled()) return;
  Rigidbody* a = j->body();
  Rigidbody* b = j->connectedBody();
  // The joint stays registered without a constraint; registering the body later marks it dirty,
  // and it is tried again.
  if (!a || a->world_ != this || !a->body_) {
    Log::Warning(Str(j->TypeName(), " on '", j->name(), "' has no rigid body of its own; it does nothing"));
    return;
  }
  if (b == a) {
    Log::Error(Str(j->TypeName(), " on '", j->name(), "' is connected to its own body; it does nothing"));
    return;
  }
  // A partner is named but not ready. With no partner named, b is null and the joint holds the
  // body to the world instead.
  if (j->connectedBody_.RawObject() && (!b || b->world_ != this || !b->body_)) return;  // waits for its partner
  // Frame with X along the axis, at the anchor.
  Transform& t = *j->transform();
  glm::vec3 x = t.TransformDirection(j->axis_);
  // The helper must not be nearly parallel to x, or the cross product would vanish and could not
  // be normalised. Axis (0,1,0) takes helper (1,0,0), giving z = (0,0,-1) and y = (1,0,0).
  glm::vec3 helper = std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  glm::vec3 z = glm::normalize(glm::cross(x, helper));
  glm::vec3 y = glm::cross(z, x);
  // btMatrix3x3 takes rows, so x, y and z end up as the columns.
  btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  btTransform world(basis, bt::V(t.TransformPoint(j->anchor_)));
  btRigidBody& ba = *a->body_;
  btRigidBody& bb = b ? *b->body_ : btTypedConstraint::getFixedBody();
  // The same world frame seen from each body, so the two frames coincide now and the current pose
  // is the joint's starting pose.
  btTransform frameA = ba.getWorldTransform().inverse() * world;
  btTransform frameB = b ? bb.getWorldTransform().inverse() * world : world;
  j->constraint_ = j->Build(ba, bb, frameA, frameB);
  if (!j->constraint_) return;
  // Bullet's argument disables collisions between the two bodies, hence the negation.
  world_->addConstraint(j->constraint_.get(), !j->enableCollision_);
  j->builtA_ = a;
  a->joints_.push_back(j);
  if (b) {
    j->builtB_ = b;
    b->joints_.push_back(j);
  }
}

}  // namespace eng
