#pragma once

#include "engine/canvas/UIEvent.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/gestures/QXPanRecognizer.h"
#include "engine/gestures/QXTapRecognizer.h"
#include "engine/math/Math.h"
#include "scene/AnimType.h"
#include "scene/CameraNearPlane.h"
#include "scene/SceneCharCtrl.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Camera;
}
class HeadLookCameraConfig;

// The isle board seen from above: the scripts place figures, walk them along the paths they compute (with
// transform tweens, no navigation mesh) and play their animations; a drag shifts the follow camera's look
// point inside the board's bounds, a tap reports the figure hit, and arrows on the screen's edge point at
// figures outside the view. There is no click debounce here.
class IsleOfConquestSceneControl : public SceneCharCtrl {
 public:
  using Done = std::function<void(engine::GameObject*)>;
  using Finish = std::function<void()>;
  static constexpr float ANIM_FADETIME = 0.12f;
  static constexpr float MIN_TURNAROUND_TIME = 0.2f;
  static constexpr float kFocusDistance = 18.f;

  IsleOfConquestSceneControl();
  ~IsleOfConquestSceneControl() override;
  const char* TypeName() const override { return "IsleOfConquestSceneControl"; }

  // The scene's control; scripts may set it too.
  static IsleOfConquestSceneControl* Instance();
  static void SetInstance(IsleOfConquestSceneControl* control);

  engine::Ref<engine::GameObject> m_dollRoot;
  float WalkSpeed = 8.f;
  float DragSpeed = 0.008f;
  std::vector<float> RandomHeightList;
  engine::Vector3 PlayerLookPoint{0, 1, 0};
  engine::UIEvent<engine::GameObject*> OnGestureTapCallback;
  engine::UIEvent<float, float> OnGesturePanCallback;
  engine::UIEvent<float, float> OnGesturePanCompleteCallback;
  std::function<void()> UpdateFun;
  engine::Vector2 ViewCenter{0.5f, 0.5f};

  // Shows a figure under m_dollRoot scaled by `scale`; `done` gets the actor's object once it has loaded.
  void CreatePlayer(const std::string& dollId, const std::string& modelName, float scale, Done done);
  // Walks the figure through the path's x, y, z triples (a partial triple at the end is ignored); a walk
  // under way for it ends first, without its onFinish. Without the figure onFinish runs at once (logged).
  void MovePlayer(const std::string& dollId, const std::vector<float>& path, Finish onFinish);
  // Logs a warning for an id without a figure.
  void PlayPlayerAnime(int playerId, AnimType anim, bool stopDie = false);
  // Whether the point's viewport x and y lie within 0..1 (its depth is not tested); false without a camera.
  bool IsInFrustum(engine::GameObject* target);
  // Puts the arrow on the screen's edge frame on the way to the target and turns its first child to it.
  void SetPointerRot(engine::GameObject* target, engine::GameObject* pointer);
  // Timers, figures, bubbles, and the walks under way with them (without their onFinish).
  void Clear() override;
  bool IsWalking(const std::string& dollId) const { return m_walks.count(dollId) > 0; }
  // The UI camera while it lives; null without the UI root.
  engine::Camera* UiCamera();
  // The scene camera, found once: the camera module's, else the main camera.
  engine::Camera* SceneCamera();
  // The follow-camera setting beside the control, found once.
  HeadLookCameraConfig* FollowSetting();
  engine::Vector3 LeftTop() const { return leftTop; }
  engine::Vector3 RightBottom() const { return rightBottom; }
  QXTapRecognizer& TapRecognizer() { return *m_tap; }
  QXPanRecognizer& PanRecognizer() { return *m_pan; }

  // Script statics over Instance (nothing without one).
  static void Lua_InitSceneBound(const std::vector<float>& allpos);
  static float Lua_GetRandomHeight();
  static void Lua_CameraFollowTarget(engine::GameObject* target);
  // Adds each given handler to the instance's callbacks, remembering it as the one a clear removes.
  static void Lua_RegisterGestureEventHandlers(std::function<void(engine::GameObject*)> tap,
                                               std::function<void(float, float)> pan,
                                               std::function<void(float, float)> panComplete);
  static void Lua_ClearGestureEventHandlers();

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Walk {
    uint64_t serial = 0;
    engine::RoutineId routine = 0;
  };

  engine::Routine WalkRoutine(std::string dollId, std::vector<float> path, Finish onFinish, uint64_t serial);
  void EndWalk(const std::string& dollId);
  void InitSceneBound(const std::vector<float>& allpos);
  void CameraFollowTarget(engine::GameObject* target);
  void OnTap(QXTapRecognizer& tap);
  void OnPan(QXPanRecognizer& pan);
  void OnPanComplete(QXPanRecognizer& pan);
  void AddRecognizers();
  void RemoveRecognizers();

  std::map<std::string, Walk> m_walks;
  uint64_t m_walkSerial = 0;
  float m_savedDistancePect = 0;
  std::unique_ptr<QXTapRecognizer> m_tap;
  std::unique_ptr<QXPanRecognizer> m_pan;
  bool m_recognizersAdded = false;
  engine::Ref<engine::Camera> m_camera;
  std::shared_ptr<HeadLookCameraConfig> m_followSetting;
  bool m_followSettingSought = false;
  engine::Vector3 leftTop{0.f};
  engine::Vector3 rightBottom{0.f};
  std::vector<float> allpos;
  engine::Ref<engine::Camera> m_uiCamera;
  CameraNearPlane m_nearPlane;
};
