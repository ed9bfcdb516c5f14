#pragma once

#include "engine/core/Component.h"
#include "engine/gestures/QXPanRecognizer.h"
#include "engine/gestures/QXTapRecognizer.h"
#include "engine/math/Math.h"
#include "engine/script/LuaRef.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace engine {
class Camera;
}
class BezierCurve;
class CameraModule;
class ICameraModule;

// The adventure world map (on the map's root node "Quarnbrook"): the camera rides a path through the
// diorama, a horizontal drag moves it along, and a tap tells the scripts which place was touched.
class AdventureMapCtrl : public engine::Component {
 public:
  using ClickFunc = std::function<void(engine::LuaRef, std::string)>;

  AdventureMapCtrl();
  ~AdventureMapCtrl() override;
  const char* TypeName() const override { return "AdventureMapCtrl"; }

  bool IsCanMoveCamera = false;
  float m_CurvePect = 0;  // the wanted fraction of the path; scripts may set any value
  float m_CurvePectSpeed = 1000.f;
  float m_CameraLerpSpeed = 5.f;
  float m_CurvePectTemp = 0;  // the smoothed fraction

  void InitCallback(ClickFunc f, engine::LuaRef self);
  // Advances the smoothing by one frame and answers the path's pose there (zero without a path).
  std::pair<engine::Vector3, engine::Vector3> GetCurrentCamPosAndEuler();
  std::pair<engine::Vector3, engine::Quaternion> GetCurrentCamPosAndRot();
  // Registers the tap with the gesture manager while the component is active and enabled; false removes it.
  void EnableTap(bool on);
  bool TapSetUp() const { return m_bIsTapSetuped; }
  BezierCurve* Curve() const;
  void SetCurve(BezierCurve* curve);
  QXPanRecognizer& PanRecognizer() { return *m_PanRecognizer; }
  QXTapRecognizer& TapRecognizer() { return *m_TapRecognizer; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  CameraModule* Module() const;
  void OnDrag(QXPanRecognizer& pan);
  void OnTap(QXTapRecognizer& tap);
  void RemovePan();

  std::weak_ptr<ICameraModule> m_CamModule;
  engine::Ref<engine::Camera> m_MainCam;
  engine::Ref<BezierCurve> m_Curve;
  std::unique_ptr<QXPanRecognizer> m_PanRecognizer;
  std::unique_ptr<QXTapRecognizer> m_TapRecognizer;
  ClickFunc m_kEventClickMapFunc;
  engine::LuaRef m_LuaScripSelf;
  bool m_bIsTapSetuped = false;
  bool m_panRegistered = false;
};
