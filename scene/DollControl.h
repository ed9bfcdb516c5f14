#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/world/Material.h"
#include "engine/world/Navigation.h"
#include "engine/world/RenderTexture.h"
#include "scene/OrvoActorCtrl.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Animation;
class GameObject;
class RawImage;
}  // namespace engine

// The kind of a doll's model; `None` (or an empty model name) loads nothing, `UIShowRt` shows it through a
// render texture, the rest are labels the scene controls pass through.
enum class DollTypeEnum {
  None = 0,
  Player = 1,
  Pet = 2,
  Monster = 3,
  Treasure = 4,
  ExploreArea = 5,
  OtherPlayer = 6,
  OtherTarget = 7,
  UIShow = 8,
  UIShowRt = 9,
  Npc = 10,
};

// A node in the scene that loads and owns one pooled character model. The model stays under the battle actor
// root where it was spawned; the node's pose is copied onto it every frame, so scene code moves only nodes.
// The model is in play only while the node is: it goes out (inactive, its colliders too) when the node's scene
// group is hidden, and comes back with the node.
class DollControl : public engine::Component {
 public:
  using LoadedCallback = std::function<void(DollControl*)>;
  static constexpr const char* NoAlphaMaterial = "Material/UI_NoAlpha";

  const char* TypeName() const override { return "DollControl"; }

  // A new node named `nodeName` under `parent` (in render-texture mode the doll's camera object when no parent
  // is given) with the pose and scale given, whose model load starts at once; `loaded` fires when it answers.
  static DollControl* CreateDollAsync(const std::string& modelName, int scalePercent, const std::string& nodeName,
                                      engine::GameObject* parent, const engine::Vector3& localPos,
                                      const engine::Vector3& localEuler, DollTypeEnum type, bool addAgent, bool uiShow,
                                      bool addCollider, LoadedCallback loaded, bool rtMode = false, int texWidth = 500,
                                      int texHeight = 500);
  // The synchronous twin: the model is spawned from its pool at once (null model when there is none).
  static DollControl* CreateDoll(const std::string& modelName, int scalePercent, const std::string& nodeName,
                                 engine::GameObject* parent, DollTypeEnum type, bool addAgent, bool uiShow,
                                 bool addCollider);

  std::string ModelName;
  DollTypeEnum DollType = DollTypeEnum::None;
  bool IsUpdate = true;
  int ModelScale = 100;
  int HPOffsetY = 100;
  bool IsUIShow = false;
  bool m_MatNoAlpha_NeedMask = true;
  int m_RT_width = 500;
  int m_RT_height = 500;
  bool IsCustomCtrlModel = false;

  // The model's actor; looked up on the model (and logged) when only the model is known. Null while loading.
  OrvoActorCtrl* ActorCtrl() const;
  engine::GameObject* ModelObj() const { return m_ModelObj.Get(); }
  engine::Animation* AniCtrl() const { return m_AniCtrl.Get(); }
  engine::GameObject* DollObj() const { return m_DollObj.Get(); }
  engine::NavMeshAgent* NavAgent() const { return m_NavAgent.Get(); }
  engine::GameObject* TextureRTObj() const;
  const engine::RenderTexturePtr& TextureRT() const { return m_texRT; }
  int LayerID() const { return m_iLayerID; }
  int RTCamCullingMask() const { return m_RTCamCullingMask; }
  int PendingLoadId() const { return m_LoadPrefabAsyncAndCreateActorCtrl_id; }
  bool NeedDelete() const { return m_needDelete; }
  // The shared render-texture image material; null while "Material/UI_NoAlpha" is missing.
  static const engine::MaterialPtr& MatNoAlpha() { return m_MatNoAlpha; }
  // Forgets the shared material (the process reset).
  static void ForgetSharedMaterial() { m_MatNoAlpha.reset(); }
  // The last treasure-opening effect.
  static GameBase::PoolCtrl* TreasureEff();

  // For a UI doll's node without a UI rectangle: one copying the parent's (anchors, offsets, pivot, size)
  // when the parent has one, anchored at `at`.
  static void FitToParentRect(engine::GameObject& node, engine::GameObject* parent, const engine::Vector3& at);

  // Sets the actor only when none is set.
  void SetActorCtrl(OrvoActorCtrl* actor);

  // --- loading
  void CreateOneDollAsync(const std::string& modelName, int scalePercent, engine::GameObject* node, DollTypeEnum type,
                          bool addAgent, bool uiShow, bool addCollider, LoadedCallback loaded);
  // Loads the model (nothing, and no answer, without a model name or with type None).
  void ReCreateDollAsync(bool syncPose, std::function<void()> loaded);
  // Replaces the model by another one.
  void TryReCreateDoll(const std::string& modelName, int scalePercent, LoadedCallback loaded);
  // Gives the model back to its pool (nothing without an actor).
  void DeleteModel();
  // Cancels a pending load, gives the model back and destroys the node; a doll still loading is marked to be
  // released when a later load completes.
  void Release();
  // The model dies (a treasure opens with its effect); the node is destroyed.
  void Die(bool treasure);

  // --- pose
  void SetBornPos(const engine::Vector3& pos, float yaw);
  void SetPosRot(const engine::Vector3& pos, const engine::Quaternion& rot, bool disableAgent);
  void SetPosRotScale(const engine::Vector3& pos, const engine::Quaternion& rot, const engine::Vector3& scale);
  void SetRot(const engine::Vector3& euler);
  void SetPosOffset(const engine::Vector3& offset);
  void SetCustomCtrlModel(bool custom, bool setDollPose);
  void UpdateModelPos();

  // --- display
  // Shows or hides the model; while the node is out of play the model stays hidden and shows on its return
  // when `active`. Nothing without a model.
  void SetModelActive(bool active);
  void SetLayerID(int layer);
  void SetLayerID(const std::string& layerName);
  void SetImageRT(engine::RawImage* image, bool needMask);
  void SetRTWidthAndHeight(int width, int height);
  void RTUpdate();

 protected:
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // Takes an active model out of play while the node is out of play.
  void KeepModelWithNode();
  // The completion step of a new (or replaced) doll.
  void OnModelArrived(LoadedCallback loaded, bool applyUiLayer);
  void AddAgentAndCollider(bool addAgent, bool addCollider);
  static void LoadNoAlphaMaterial();

  engine::Ref<OrvoActorCtrl> m_ActorCtrl;
  bool m_needDelete = false;
  engine::Ref<engine::Animation> m_AniCtrl;
  engine::Ref<engine::GameObject> m_ModelObj;
  engine::Ref<engine::GameObject> m_DollObj;
  engine::Ref<engine::NavMeshAgent> m_NavAgent;
  engine::RenderTexturePtr m_texRT;
  int m_iLayerID = 0;
  int m_RTCamCullingMask = 0;
  engine::Ref<engine::RawImage> m_imageRT;
  int m_LoadPrefabAsyncAndCreateActorCtrl_id = 0;
  // Counts load starts, so an answer that comes inside the start call is not mistaken for a later one.
  int loadSerial_ = 0;
  bool releasing_ = false;
  // The model was taken out of play with the node and comes back with it.
  bool modelOutOfPlay_ = false;
  // Release's work; stops early when `self` is destroyed on the way.
  void ReleaseSteps(const engine::Ref<DollControl>& self);
  // Forgets and destroys the node (and so this component).
  void DestroyNode();
  bool inLoadCall_ = false;
  std::function<void()> deferredArrival_;
  int answeredSerial_ = 0;

  static engine::MaterialPtr m_MatNoAlpha;
};
