#pragma once

#include "engine/math/Math.h"

namespace engine {

class GameObject;

// The pose of a scene object relative to its parent. The hierarchy itself lives on GameObject.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  GameObject& Owner() const { return owner_; }
  // The parent's transform, or null for a root object.
  Transform* Parent() const;

  const Vector3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p) { Assign(localPosition_, p); }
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

  // Set by every change of this transform's own pose (and of its UI rectangle's shape); only its readers
  // clear it. True for a new transform.
  bool hasChanged = true;

 private:
  // A real change stamps the hierarchy (see GameObject::MarkChanged), so caches of its layout notice it.
  template <class T>
  void Assign(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Changed();
  }
  void Changed();

  GameObject& owner_;
  Vector3 localPosition_{0.f};
  Quaternion localRotation_{1.f, 0.f, 0.f, 0.f};
  Vector3 localScale_{1.f};
};

}  // namespace engine
