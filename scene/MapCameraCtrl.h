#pragma once

#include "engine/core/Object.h"
#include "engine/gestures/QXPanRecognizer.h"
#include "engine/gestures/QXTapRecognizer.h"
#include "engine/math/Math.h"

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace engine {
class Camera;
class GameObject;
}  // namespace engine
class HeadLookCamera;
class HeadLookCameraConfig;
class HeadLookCameraConfigObj;

// The map scenes' camera control (held by the scene's map component): while begun it turns world taps into
// the tapped object and world drags into a panning of the follow camera's look point inside the scene's
// bounds. Gestures that began over the UI are ignored.
class MapCameraCtrl : public engine::Object, public std::enable_shared_from_this<MapCameraCtrl> {
 public:
  MapCameraCtrl();
  ~MapCameraCtrl() override;
  const char* TypeName() const override { return "MapCameraCtrl"; }

  int EventLayer = 0;  // layers the tap ray hits
  float DragSpeed = 0.008f;
  engine::Vector3 _playerLookPoint{0, 1, 0};
  std::function<void(engine::GameObject*)> OnTapAction;
  std::function<void(float, float)> OnPanAction;
  engine::Ref<HeadLookCameraConfigObj> _headLookObj;
  engine::Ref<HeadLookCamera> _camFollow;
  engine::Ref<engine::GameObject> Target;
  engine::Vector3 BoundsOffset{0.f};

  // Saves and zeroes the shared distance percent, registers the recognisers and takes the drag frame from
  // the player setting's yaw.
  void Begin();
  // Removes the recognisers and restores the saved percent.
  void End();
  // Follows `node` with the player setting, taking the camera over from where it stands.
  void CameraFollowTarget(engine::GameObject* node);
  // Tweens the player setting's look offset by `offset` over `time` seconds; `onFinish` runs at the end.
  void MoveCameraOffset(const engine::Vector3& offset, float time, std::function<void()> onFinish);
  // The pan bounds from (x, z) pairs, each corner moved by BoundsOffset; an odd last value is ignored.
  void InitSceneBound(const std::vector<float>& allpos);

  // The player setting; null without a holder.
  HeadLookCameraConfig* HeadLook() const;
  // The camera module's camera, else the engine's main camera (cached).
  engine::Camera* SceneCamera();
  engine::Vector3 MinCorner() const { return _minCorner; }
  engine::Vector3 MaxCorner() const { return _maxCorner; }
  QXTapRecognizer& TapRecognizer() { return *_tapRecognizer; }
  QXPanRecognizer& PanRecognizer() { return *_panRecognizer; }

 private:
  void OnTap(QXTapRecognizer& tap);
  void OnPan(QXPanRecognizer& pan);

  float _pathDistance = 0;
  std::unique_ptr<QXTapRecognizer> _tapRecognizer;
  std::unique_ptr<QXPanRecognizer> _panRecognizer;
  engine::Ref<engine::Camera> _sceneCam;
  engine::Quaternion _dragRot{1.f, 0.f, 0.f, 0.f};
  // No bounds until InitSceneBound: pans are then not clamped.
  engine::Vector3 _minCorner{-std::numeric_limits<float>::max(), 0.f, -std::numeric_limits<float>::max()};
  engine::Vector3 _maxCorner{std::numeric_limits<float>::max(), 0.f, std::numeric_limits<float>::max()};
  bool _begun = false;
};
