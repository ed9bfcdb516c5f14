#pragma once

#include "engine/anim/ValueTween.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"

#include <vector>

// A three-stage reward effect on its object: the icon "Image_Icon" held with the hold effect, then a flight
// along a quadratic curve (origin, `intervalTrans`, `toTrans`; 20 legs) with the move effect, then the
// highlight effect at the target. Disabling interrupts a play and puts the object back at its start.
class EffectPlayer : public engine::Component {
 public:
  const char* TypeName() const override { return "EffectPlayer"; }
  static constexpr int kLegs = 20;

  engine::Ref<engine::GameObject> holdEffect;
  engine::Ref<engine::GameObject> moveEffect;
  engine::Ref<engine::GameObject> highlightEffect;  // carries DelayTimeRemove (added when missing)
  engine::Ref<engine::GameObject> intervalTrans;
  engine::Ref<engine::GameObject> toTrans;
  float highlightTime = 0.5f;

  // Plays: hold for `delayTime` seconds, fly in `playTime`, highlight for `highTime`. x, y and z are not
  // used: the curve is fixed when the player first starts.
  void PlayEffect(float x, float y, float z, float playTime, float delayTime, float highTime);
  bool IsPlayFinish() const { return isPlayFinish; }
  bool IsHideByOthers() const { return isHideByOthers; }
  const std::vector<engine::Vector3>& Points() const { return points; }

 protected:
  void Start() override { Init(); }
  void OnDisable() override;

 private:
  // The origin and the flight points, and every effect off; once.
  void Init();
  void SetAllEffectOff();
  void SetEffect(engine::GameObject* effect, bool on);
  void BackToOrigin();
  engine::Routine Play(float playTime, float delayTime);
  void Leg(size_t k, float seconds);
  void Highlight();

  engine::Vector3 originPos{0.f};
  std::vector<engine::Vector3> points;
  bool inited = false;
  bool isPlayFinish = false;
  bool isHideByOthers = false;
  engine::Ref<engine::Vector3Tween> leg_;
};
