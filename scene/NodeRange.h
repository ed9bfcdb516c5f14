#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {
class Collider;
}

enum class eNodeRangeType { Circle = 0, Box = 1 };

// An adjustable trigger range on a scene node: a sphere (Circle) or a box, sized from the range lengths in
// world units whatever the node's scale.
class NodeRange : public engine::Component {
 public:
  float m_RangeLength = 10;
  float m_RangeLengthY = 10;
  float m_RangeLengthZ = 10;
  eNodeRangeType m_RangeType = eNodeRangeType::Circle;
  engine::Color m_Color{0, 1, 1, 1};
  float m_fForwardAngle = 0;

  // A different type is stored and the volume rebuilt.
  void SetRangeType(int _iType);
  // Stores the lengths; a first length above 0 builds the volume, else removes it.
  void SetRangeLength(float _fLength, float _fLengthY, float _fLengthZ);
  float GetRangeLength() const { return m_RangeLength; }
  void SetForwardAngle(float _fAngle) { m_fForwardAngle = _fAngle; }
  // Destroys the volume at once.
  void RemoveCollider();
  void ReCreateCollider();
  // A sphere for Circle with a length, else a box with a y length, else none; always a trigger.
  void CreateCollider();
  engine::Collider* Volume() const;

 private:
  engine::Ref<engine::Collider> m_Collider;
};
