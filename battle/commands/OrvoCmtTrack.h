#pragma once

#include "battle/commands/EffectCommand.h"
#include "frame/LinearMoveTimer.h"
#include "frame/TimerMgr.h"
#include "scene/RootType.h"

enum class TrackMode {
  FLY_TO_TARGET = 0,
  FLY_TO_TARGET_ROW_CENTER = 1,
  FLY_TO_TARGET_FORMATION_CENTER = 2,
  POINT_TO_POINT = 3,
  POINT_TO_TARGET_FORMATION_CENTER = 4,
};

// A projectile that flies from the owner's socket over the command's window, or a beam (a template 10 units
// long on its forward axis) stretched from the owner's socket.
class OrvoCmtTrack : public EffectCommand {
 public:
  const char* TypeName() const override { return "OrvoCmtTrack"; }

  TrackMode Mode = TrackMode::FLY_TO_TARGET;
  RootType SelfNode = RootType::ROOT;
  RootType TargetNode = RootType::ROOT;
  float DelayReleaseTime = 0;
  // Easing exponent of the flight (0: linear).
  float Acceleration = 0;
  TimerMgr m_kTimerMgr;
  engine::Ref<engine::GameObject> m_kEffectObj;

 private:
  // The flight of the last play, made again in place for the next one once it has finished.
  std::shared_ptr<LinearMoveTimer> flight_;

  void Init(OrvoCmtTimeLineCtrl& _kCtrl) override;
  // Without both actors nothing is spawned.
  void Play() override;
  // The effect is hidden and released (after DelayReleaseTime unless forced); a flight already under way
  // keeps ticking while the timeline is active.
  void Stop(bool force) override;

 protected:
  engine::GameObject* EffectObject() const override { return m_kEffectObj.Get(); }
  void Update() override;
};
