#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

#include <optional>

class CameraModule;

enum class TouchOpType { None = 0, Rotate = 1 };

// The battle's tactics view: an orbit camera around "BattleCamera/Node5_BattleTactics", turned with one
// finger and zoomed with two, writing the camera module's pose. It works only after Active(true).
class TouchCamera : public engine::Component {
 public:
  static constexpr const char* CenterPath = "BattleCamera/Node5_BattleTactics";

  const char* TypeName() const override { return "TouchCamera"; }

  std::optional<engine::Vector2> oldTouchPositions[2];
  engine::Vector2 oldTouchVector{0.f};
  float oldTouchDistance = 0;
  std::optional<engine::Vector3> oldRotateMousePosition;
  std::optional<engine::Vector3> oldMoveMouseRotation;
  bool isActive = false;
  float distance = 10;
  float x = 0;
  float y = 0;
  engine::Ref<engine::GameObject> m_kCenter;
  TouchOpType m_eTouchOp = TouchOpType::None;
  float RotateSpeed = 0.1f;
  float ZoomSpeed = 5;
  float MobileZoomSeepd = 1;
  float RotateYMin = 15;
  float RotateYMax = 65;
  float DistanceMin = 8;
  float DistanceMax = 20;
  float MaxOffset = 10;
  bool m_bIsZoom = false;
  int m_nObstacleMask = -1;

  // Switches the orbit on or off; switching on takes the radius and angles from the camera's pose (the
  // camera moves with the first gesture). Without the centre: an error line, and the orbit does nothing.
  void Active(bool _bIsActive);
  // Places the camera on the orbit; an obstacle between the centre and the camera pulls it in front.
  void MoveCamera();
  void Rotate(float dx, float dy);
  void Zoom(float d);
  // 1 shifted by the layer of "SceneObstacle" (modulo 32), computed while the cached value is negative.
  int ObstacleMask();

 protected:
  void Update() override;

 private:
  void TouchStep();
};
