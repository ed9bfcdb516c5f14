#pragma once

#include "engine/math/Math.h"

namespace engine {

class GameObject;

// A layout put off until someone reads or writes the transforms it places (engine/canvas puts off the layout
// of UI rectangles nobody can see).
class DeferredLayout {
 public:
  virtual void LayOutDeferred() = 0;

 protected:
  ~DeferredLayout() = default;
};

// The pose of a scene object relative to its parent. The hierarchy itself lives on GameObject.
// A transform's layout may be put off (DeferLayout): every read or write of a position, or of a matrix, of
// it or of a transform below it runs the put-off layouts on its way up first, so what it gives is what a
// layout done at once would have given. Rotations and scales are never laid out, so they run nothing.
class Transform {
 public:
  // `deferredLayouts` counts the put-off layouts of the owner's engine.
  Transform(GameObject& owner, int& deferredLayouts) : owner_(owner), deferredLayouts_(deferredLayouts) {}
  ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& Owner() const { return owner_; }
  // The parent's transform, or null for a root object.
  Transform* Parent() const;

  const Vector3& LocalPosition() const {
    Settle();
    return localPosition_;
  }
  void SetLocalPosition(const Vector3& p) {
    Settle();
    Assign(localPosition_, p);
  }
  const Quaternion& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q) { Assign(localRotation_, q); }
  const Vector3& LocalScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s) { Assign(localScale_, s); }
  Vector3 LocalEulerAngles() const { return math::EulerAngles(localRotation_); }
  void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(math::Euler(degrees)); }

  Vector3 Position() const;
  void SetPosition(const Vector3& world);
  Quaternion Rotation() const;
  void SetRotation(const Quaternion& world);
  Vector3 EulerAngles() const { return math::EulerAngles(Rotation()); }
  void SetEulerAngles(const Vector3& degrees) { SetRotation(math::Euler(degrees)); }
  // The product of the scales up the hierarchy (exact without rotations, approximate with them).
  Vector3 LossyScale() const;

  Matrix4x4 LocalMatrix() const;
  Matrix4x4 LocalToWorld() const;
  Matrix4x4 WorldToLocal() const;

  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const;
  Vector3 InverseTransformDirection(const Vector3& world) const;
  // Offsets through the rotation and scale of the local-to-world matrix (and its inverse), no translation.
  Vector3 TransformVector(const Vector3& local) const;
  Vector3 InverseTransformVector(const Vector3& world) const;
  Vector3 Forward() const { return Rotation() * Vector3(0, 0, 1); }
  Vector3 Right() const { return Rotation() * Vector3(1, 0, 0); }
  Vector3 Up() const { return Rotation() * Vector3(0, 1, 0); }
  void LookAt(const Vector3& worldTarget, const Vector3& up = Vector3(0, 1, 0));
  void Translate(const Vector3& worldDelta) { SetPosition(Position() + worldDelta); }

  // Set by every change of this transform's own pose (and of its UI rectangle's shape, a put-off layout
  // included); only its readers clear it. True for a new transform.
  bool hasChanged = true;

  // Puts this transform's layout off until it or a transform below it is read or written; `layout` places
  // it then. Null withdraws it (it was done, or is not needed any more).
  void DeferLayout(DeferredLayout* layout);
  bool LayoutDeferred() const { return deferred_ != nullptr; }
  // Runs the put-off layouts of this transform and of its parents, the top one first; nothing when none is
  // put off in the engine.
  void Settle() const {
    if (deferredLayouts_ > 0) SettleChain();
  }
  // The local position as last placed, without running a put-off layout: for the layout code itself.
  const Vector3& PlacedLocalPosition() const { return localPosition_; }

 private:
  // A real change stamps the hierarchy (see GameObject::MarkChanged), so caches of its layout notice it.
  template <class T>
  void Assign(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Changed();
  }
  void Changed();
  void SettleChain() const;
  // The local-to-world matrix from the positions as they stand (the callers settle first).
  Matrix4x4 PlacedLocalToWorld() const;
  Matrix4x4 PlacedLocalMatrix() const;

  GameObject& owner_;
  int& deferredLayouts_;
  DeferredLayout* deferred_ = nullptr;
  Vector3 localPosition_{0.f};
  Quaternion localRotation_{1.f, 0.f, 0.f, 0.f};
  Vector3 localScale_{1.f};
};

}  // namespace engine
