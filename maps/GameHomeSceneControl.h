#pragma once

#include "engine/gestures/QXTapRecognizer.h"
#include "engine/math/Math.h"
#include "engine/world/Physics.h"
#include "scene/PlayerMoveController.h"
#include "scene/SceneDollBase.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Camera;
}

// The player's home: the own player's model stands at its root's origin with a projected shadow, taps report
// the name of the nearest object hit to the scripts, and the player, the clickable objects and all bubbles
// can be hidden while a screen covers the scene. Taps that began over the UI never count here.
class GameHomeSceneControl : public SceneDollBase {
 public:
  using ClickFunc = std::function<void(const std::string&)>;
  static constexpr const char* kPlayerNode = "OwnPlayer";

  const char* TypeName() const override { return "GameHomeSceneControl"; }

  // The latest home control made; null once it is gone.
  static GameHomeSceneControl* GetInst();

  engine::Ref<engine::GameObject> m_OwnHeroRoot;
  // Its first child holds the clickable scene objects.
  engine::Ref<engine::GameObject> m_SceneObjsRoot;
  ClickFunc GetClickObjFun;
  // The last click result; none before the first.
  std::optional<std::string> ClickObjParam;
  float TapMaxDuration = 0.5f;
  float TapMaxDeltaMovement = 5.f;

  // Shows the player (the one shown before goes first). The name and born position are not used: the model
  // always stands at the root's origin.
  void CreateHomePlayer(const std::string& modelName, int modelScale, int userId, const std::string& name,
                        engine::Vector3 bornPos);
  // Drops the shown player with its shadow casters; nothing when none is shown.
  void ReleaseObj();
  // Casts the shadow of the player's loaded model alone.
  void ResetModelShadowCaster();
  // With `hidePlayer` the player's model follows `show`; the scene objects' colliders and all bubbles always do.
  void SetCanHideObjShowState(bool show, bool hidePlayer);
  // Nothing before the scene is enabled.
  void AddExcludeOnOGUIModuleList(const std::string& moduleName);
  // The click result of hits sorted nearest first: the nearest hit's name; nothing without hits.
  void OnClickObjFunc(const std::vector<engine::RaycastHit>& hits);

  PlayerMoveController* OwnPlayerMoveCtrl() const { return m_OwnPlayerMoveCtrl.Get(); }
  QXTapRecognizer* TapRecognizer() const { return m_TapRecognizer.get(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnTap(QXTapRecognizer& tap);

  engine::Ref<PlayerMoveController> m_OwnPlayerMoveCtrl;
  engine::Ref<engine::Camera> m_currentCam;
  std::unique_ptr<QXTapRecognizer> m_TapRecognizer;
};
