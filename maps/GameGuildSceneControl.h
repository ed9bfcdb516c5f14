#pragma once

#include "engine/gestures/QXTapRecognizer.h"
#include "engine/gestures/QXTouchPadRecognizer.h"
#include "engine/math/Math.h"
#include "engine/world/Physics.h"
#include "scene/PlayerMoveController.h"
#include "scene/SceneDollBase.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Camera;
}

// The guild hall: the members present walk as dolls (one may be the own player
// on the joystick), robot members wander between the scene points the scripts
// register, a tap reports the name of the farthest object hit, and a drag on
// the screen reports where it started. The scripts decide who is shown and
// what.
class GameGuildSceneControl : public SceneDollBase {
 public:
  using ClickFunc = std::function<void(const std::string&)>;
  using PanFunc = std::function<void(engine::Vector2)>;
  static constexpr const char* kMemberPrefix = "OtherPlayer_";
  static constexpr float kNavSampleDistance = 1.f;
  static constexpr int kRandomPointTries = 30;

  const char* TypeName() const override { return "GameGuildSceneControl"; }

  // The latest guild control made or enabled; null once it is gone.
  static GameGuildSceneControl* GetInst();
  // Radius of a robot's wander around a scene point.
  static float m_range;

  float TapMaxDuration = 0.5f;
  float TapMaxDeltaMovement = 5.f;
  ClickFunc GetClickObjFun;
  // The last click result; none before the first.
  std::optional<std::string> ClickObjParam;
  float m_fPanCheckMoveValue = 1.f;
  float m_fUIPenetrate_x = 0.4f;
  float m_fUIPenetrate_y = 0.8f;
  engine::Ref<engine::GameObject> m_OtherHeroRoot;
  float PlayerMoveSpeed = 8.f;
  float PlayerMoveAcceleration = 100.f;
  float PlayerMoveAniSpeed = 1.f;  // kept for the scripts; not applied
  bool IsCanJoyStickUntilAutoGoto = true;

  // Shows a member (one shown under the id goes first); robots with `randomRun`
  // wander between scene points.
  void CreateOtherPlayer(const std::string& modelName, int modelScale, int userId, const std::string& name,
                         engine::Vector3 bornPos, bool randomRun, int hpOffset, bool isMe);
  void RemoveOnePlayer(int userId);
  void RemoveAllPlayer();
  // False for an id not shown, else the walking controller's answer.
  bool OnePlayerGoto(int userId, engine::Vector3 target);
  bool OnePlayerGotoObj(int userId, engine::GameObject* target);
  void ModifyPlayerNickName(int userId, const std::string& name);
  void SetOnePlayerHeadWord(int userId, const std::string& word, float hideTime, bool rotateSameCamera);
  // The first registration of an id wins.
  void SetSceneObjPos(int pointId, engine::GameObject* point);
  // False with (0, 0, 0) for an id never registered (or whose point is gone).
  bool GetSceneObjPos(int pointId, engine::Vector3& position) const;
  // A random point on the navigation mesh near `center`, else `center` itself;
  // always true.
  bool RandomPoint(engine::Vector3 center, engine::Vector3& result) const {
    return RandomPoint(center, m_range, result);
  }
  bool RandomPoint(engine::Vector3 center, float range, engine::Vector3& result) const;
  // Nothing before the scene is enabled.
  void AddExcludeOnOGUIModuleList(const std::string& moduleName);
  void SetPanLeftCallbackFunc(PanFunc callback) { m_PanLeftCallback = std::move(callback); }
  void SetJoyStickUIPenetrateArea(float x, float y);
  // The click result of hits sorted nearest first: the farthest hit's name.
  void OnClickObjFunc(const std::vector<engine::RaycastHit>& hits);
  void OnPanLeftCallback(engine::Vector2 start);
  void Release();

  PlayerMoveController* Member(int userId) const;
  size_t MemberCount() const { return m_members.size(); }
  QXTapRecognizer* TapRecognizer() const { return m_TapRecognizer.get(); }
  QXTouchPadRecognizer* TouchPadRecognizer() const { return m_TouchPadRecognizer.get(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void SendToRandomPoint(int userId);
  void StopWander(int userId);
  void OnTap(QXTapRecognizer& tap);
  void OnTouchPad(QXTouchPadRecognizer& pad);
  void OnTouchPadComplete(QXTouchPadRecognizer& pad);
  void RemoveRecognizers();

  std::map<int, engine::Ref<PlayerMoveController>> m_members;
  // A removed robot's wander ends with it, so a member shown again under its id
  // never wanders twice as often.
  std::map<int, TimerMgr::TimerPtr> m_wanderTimers;
  std::map<int, engine::Ref<engine::GameObject>> m_scenePoints;
  engine::Ref<engine::Camera> m_currentCam;
  std::unique_ptr<QXTapRecognizer> m_TapRecognizer;
  std::unique_ptr<QXTouchPadRecognizer> m_TouchPadRecognizer;
  bool m_BeginTouch = false;
  engine::Vector2 m_TouchPan_StartPos{0.f};
  PanFunc m_PanLeftCallback;
};
