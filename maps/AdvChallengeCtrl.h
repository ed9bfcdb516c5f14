#pragma once

#include "engine/core/Component.h"
#include "engine/gestures/QXTapRecognizer.h"
#include "engine/math/Math.h"
#include "engine/script/LuaRef.h"

#include <functional>
#include <memory>
#include <string>

class AdventureMapCtrl;
class CameraModule;
class ICameraModule;
class LerpMoveCamera;

// The boss challenge view on the world map: it flies the camera to a boss's anchor and back, pausing the
// world map meanwhile, and reports taps on boss objects (layer 17).
class AdvChallengeCtrl : public engine::Component {
 public:
  using TapFunc = std::function<void(engine::LuaRef, std::string)>;
  static constexpr int kBossLayer = 17;

  AdvChallengeCtrl();
  ~AdvChallengeCtrl() override;
  const char* TypeName() const override { return "AdvChallengeCtrl"; }

  engine::Ref<AdventureMapCtrl> m_kMapCtrl;
  engine::Ref<engine::GameObject> m_kMapFuncEnter;
  engine::Ref<engine::GameObject> m_kBossAnchors;
  engine::LuaRef LuaSelf;
  TapFunc TapAction;

  // The camera mover; its move-finished report comes here.
  void SetCamLerp(LerpMoveCamera* lerp);
  LerpMoveCamera* CamLerp() const;
  // Flies to "CameraAnchors/boss_<id>" below this node (at once when `immediate`); nothing without it.
  void Focus(int bossId, bool immediate);
  void Back();
  void Reset();
  void EnableCtrl(bool on);
  // The last EnableCtrl value (false at start).
  bool CtrlEnabled() const { return m_ctrlEnabled; }
  // The child "boss_<id>" of the boss anchors; null when none.
  engine::GameObject* GetBossAnchor(int bossId) const;
  engine::GameObject* FocusedAnchor() const { return m_kCameraAnchor.Get(); }
  bool IsBack() const { return m_isBack; }
  bool IsMoved() const { return m_isMoved; }
  QXTapRecognizer& TapRecognizer() { return m_TapRecognizer; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  CameraModule* Module() const;
  void OnTap(QXTapRecognizer& tap);
  void OnMoveFinished();

  engine::Ref<LerpMoveCamera> m_kCamLerp;
  std::weak_ptr<ICameraModule> m_CamModule;
  QXTapRecognizer m_TapRecognizer;
  engine::Ref<AdventureMapCtrl> m_MapCtrl;
  bool m_isBack = false;
  bool m_isMoved = false;
  engine::Vector3 m_kRawPos{0.f};
  engine::Quaternion m_kRawRot{1.f, 0.f, 0.f, 0.f};
  engine::Ref<engine::GameObject> m_kCameraAnchor;
  bool m_tapRegistered = false;
  bool m_ctrlEnabled = false;
};
