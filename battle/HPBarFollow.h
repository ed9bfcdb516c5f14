#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "frame/TimerMgr.h"

// A UI HP bar that stands over a fighter: each frame the fighter's screen point through the main camera,
// taken back to the world through the UI camera.
class HPBarFollow : public engine::Component {
 public:
  const char* TypeName() const override { return "HPBarFollow"; }

  engine::Ref<engine::GameObject> FollowGameObject;
  float offsetY = -100;  // kept for the scripts

  // Destroys the bar's object 1.1 s later; it follows until then.
  void Delete();

 protected:
  void Update() override;

 private:
  TimerMgr m_kTimeMgr;
};

// A world-space HP bar under a fighter: faces the camera and keeps a world size that grows with the 0.4th
// power of its distance, whatever the parent's scale.
class HpBarFollow3DGameObject : public engine::Component {
 public:
  const char* TypeName() const override { return "HpBarFollow3DGameObject"; }

  engine::Vector3 offset{0.f};
  float m_distanceOffset = 0;
  float m_scaleOffset = 0;
  int m_offset = 0;
  float _m_distanceOffset = 0;

  void SetTransformOffset(const engine::Vector3& offset_transform) { offset = offset_transform; }

 protected:
  void LateUpdate() override;
};

// The battle's count-down text: from SetStartTime(n) it shows n, n - 1, ... 0 at successive whole seconds of
// the game manager's scaled fixed-step time, then stays at 0.
class BattleCountDown : public engine::Component {
 public:
  const char* TypeName() const override { return "BattleCountDown"; }

  int m_currentTime = 0;
  int m_countNumber = 0;

  void SetStartTime(int startTime) { m_countNumber = startTime + 1; }

 protected:
  void Update() override;
};
