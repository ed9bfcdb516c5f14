/*
 * Keeps one trigger collider on the node in step with the range type and lengths. The setters
 * store their values and then call CreateCollider, which reuses a collider of the fitting class or
 * swaps it for one, and sets its size.
 */
#include "scene/NodeRange.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/world/Physics.h"

engine::Collider* NodeRange::Volume() const { return m_Collider.Get(); }

void NodeRange::SetRangeType(int _iType) {
  if (_iType != 0 && _iType != 1) {
    engine::LogWarning("[NodeRange] {}: unknown range type {}", Name(), _iType);
    return;
  }
  auto type = static_cast<eNodeRangeType>(_iType);
  // An unchanged type leaves the present volume alone.
  if (type == m_RangeType) return;
  m_RangeType = type;
  CreateCollider();
}

void NodeRange::SetRangeLength(float _fLength, float _fLengthY, float _fLengthZ) {
  m_RangeLength = _fLength;
  m_RangeLengthY = _fLengthY;
  m_RangeLengthZ = _fLengthZ;
  if (_fLength > 0) CreateCollider();
  else RemoveCollider();
}

void NodeRange::RemoveCollider() {
  // Destroyed at once, so that CreateCollider, called straight after by ReCreateCollider, does not
  // find the old volume again.
  if (engine::Collider* volume = m_Collider.Get()) GetEngine().DestroyImmediate(volume);
  m_Collider.Reset();
}

void NodeRange::ReCreateCollider() {
  RemoveCollider();
  CreateCollider();
}

void NodeRange::CreateCollider() {
  engine::GameObject& node = GetGameObject();
  // Adopts a collider already on the node instead of adding a second one.
  if (!m_Collider) m_Collider = node.GetComponent<engine::Collider>();
  engine::Collider* volume = m_Collider.Get();
  bool sphere = m_RangeType == eNodeRangeType::Circle && m_RangeLength > 0;
  // A Circle without a length also falls to the box when the y length is above 0.
  bool box = !sphere && m_RangeLengthY > 0;
  if (sphere && !dynamic_cast<engine::SphereCollider*>(volume)) {
    if (volume) GetEngine().DestroyImmediate(volume);
    volume = node.AddComponent<engine::SphereCollider>();
  } else if (box && !dynamic_cast<engine::BoxCollider*>(volume)) {
    if (volume) GetEngine().DestroyImmediate(volume);
    volume = node.AddComponent<engine::BoxCollider>();
  }
  m_Collider = volume;
  if (!volume) return;
  // Sizes are in world units: the node's x scale is divided out.
  float scale = GetTransform().LossyScale().x;
  if (scale == 0) scale = 1;
  // A length is a diameter: 10 on a node scaled by 2 gives a local radius of 2.5.
  if (auto* s = dynamic_cast<engine::SphereCollider*>(volume)) s->radius = m_RangeLength * 0.5f / scale;
  // The lengths are not in axis order: the y length becomes the box's x, the z length its y and
  // the first length its z.
  if (auto* b = dynamic_cast<engine::BoxCollider*>(volume))
    b->size = engine::Vector3(m_RangeLengthY, m_RangeLengthZ, m_RangeLength) / scale;
  volume->isTrigger = true;
}
