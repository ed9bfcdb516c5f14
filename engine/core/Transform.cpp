/*
 * Computes world poses by walking up the parents on each call; no matrix is cached. Positions and
 * matrices settle put-off layouts first and then use the Placed functions, which read the fields
 * as they stand. The count of put-off layouts is shared between transforms, so every change of
 * `deferred_` has to keep it in step.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

// A layout still pending is taken off the shared count, or Settle would keep walking chains for
// it.
Transform::~Transform() {
  if (deferred_) --deferredLayouts_;
}

void Transform::Changed() {
  hasChanged = true;
  owner_.MarkChanged();
}

void Transform::DeferLayout(DeferredLayout* layout) {
  // Only a switch between none and some moves the count; replacing one layout by another leaves
  // it.
  if (!deferred_ && layout) ++deferredLayouts_;
  if (deferred_ && !layout) --deferredLayouts_;
  deferred_ = layout;
  if (layout) hasChanged = true;
}

void Transform::SettleChain() const {
  // A layout may put off layouts below it again, never above it: each round takes the top one left.
  for (;;) {
    const Transform* top = nullptr;
    // The walk goes on to the root, so the last match is the topmost.
    for (const Transform* t = this; t; t = t->Parent())
      if (t->deferred_) top = t;
    if (!top) return;
    DeferredLayout* layout = top->deferred_;
    // Withdrawn before it runs, so that reads made by the layout itself do not start it again.
    const_cast<Transform*>(top)->DeferLayout(nullptr);
    layout->LayOutDeferred();
  }
}

Transform* Transform::Parent() const {
  GameObject* p = owner_.Parent();
  return p ? &p->GetTransform() : nullptr;
}

Matrix4x4 Transform::PlacedLocalMatrix() const {
  Matrix4x4 m = glm::translate(Matrix4x4(1.f), localPosition_);
  // Translation, rotation, scale in this order: a point is scaled first and moved last.
  m *= glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

Matrix4x4 Transform::PlacedLocalToWorld() const {
  Transform* p = Parent();
  return p ? p->PlacedLocalToWorld() * PlacedLocalMatrix() : PlacedLocalMatrix();
}

Matrix4x4 Transform::LocalMatrix() const {
  Settle();
  return PlacedLocalMatrix();
}

Matrix4x4 Transform::LocalToWorld() const {
  Settle();
  return PlacedLocalToWorld();
}

Matrix4x4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vector3 Transform::Position() const {
  Settle();
  Transform* p = Parent();
  // The own rotation and scale do not move the own origin, so the parent's matrix is enough.
  return p ? Vector3(p->PlacedLocalToWorld() * Vector4(localPosition_, 1.f)) : localPosition_;
}

void Transform::SetPosition(const Vector3& world) {
  // Settling first keeps a pending layout from overwriting the new position later.
  Settle();
  Transform* p = Parent();
  Assign(localPosition_, p ? Vector3(glm::inverse(p->PlacedLocalToWorld()) * Vector4(world, 1.f)) : world);
}

Quaternion Transform::Rotation() const {
  Transform* p = Parent();
  return p ? p->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& world) {
  Transform* p = Parent();
  Assign(localRotation_, p ? glm::inverse(p->Rotation()) * world : world);
}

Vector3 Transform::LossyScale() const {
  Transform* p = Parent();
  return p ? p->LossyScale() * localScale_ : localScale_;
}

Vector3 Transform::TransformPoint(const Vector3& local) const { return Vector3(LocalToWorld() * Vector4(local, 1.f)); }

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  return Vector3(WorldToLocal() * Vector4(world, 1.f));
}

Vector3 Transform::TransformDirection(const Vector3& local) const { return Rotation() * local; }

Vector3 Transform::InverseTransformDirection(const Vector3& world) const { return glm::inverse(Rotation()) * world; }

// A w of 0 drops the translation.
Vector3 Transform::TransformVector(const Vector3& local) const { return Vector3(LocalToWorld() * Vector4(local, 0.f)); }

Vector3 Transform::InverseTransformVector(const Vector3& world) const {
  return Vector3(WorldToLocal() * Vector4(world, 0.f));
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& up) {
  SetRotation(math::LookRotation(worldTarget - Position(), up));
}

}  // namespace engine
