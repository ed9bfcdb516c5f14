#pragma once

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "scene/AnimType.h"
#include "scene/DollControl.h"
#include "ui/SortingLayerController.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Light;
class RawImage;
}  // namespace engine

// One light of the UI models: a side's (1, 2) or a render-texture side's (100 + side), and the dolls it lights.
struct LightInfoClass {
  int m_Side = 0;
  std::vector<int64_t> m_IDList;
  engine::Ref<engine::Light> m_Light;
  int m_UseCount = 0;
};

// Shows character models in UI panels as dolls: drawn by the UI camera on the UI layers, or by their own
// render-texture camera into a raw image. Keeps the dolls by instance id and a light per screen side that
// lives while a doll uses it.
class ShowUIModel : public engine::Object {
 public:
  const char* TypeName() const override { return "ShowUIModel"; }
  using NodeCallback = std::function<void(engine::GameObject*)>;
  using Action = std::function<void()>;

  static ShowUIModel* GetInst();
  // Forgets the singleton (the process reset; its objects die with the engine).
  static void Forget();

  float ModelScaleSize = 4.f;

  // A UI-camera doll: Euler angles by side unless given; the layer order offset is accepted and unused.
  int64_t CreateUIModel(int side, const std::string& modelName, float scale, float xOffset, float yOffset,
                        engine::GameObject* parent, std::optional<engine::Vector3> euler = std::nullopt,
                        int layerOrderOffset = 0);
  // A render-texture doll shown in `image` (when given); `done` gets its node once the model has loaded.
  int64_t CreateUIModelRT(int side, const std::string& modelName, bool addLight, int scalePercent,
                          const engine::Vector3& localPos, const engine::Vector3& localEuler,
                          engine::GameObject* parent, int texWidth, int texHeight, engine::RawImage* image,
                          bool needMask, NodeCallback done);

  void SetPosAndRot(int64_t id, const engine::Vector3& pos, const engine::Quaternion& rot,
                    const engine::Vector3& scale);
  void SetRot(int64_t id, float yaw);
  void SetModelActive(int64_t id, bool active);
  // Plays the animation; unless it is SPE_IDLE the doll goes back to IDLE after the clip's length.
  void ModelPlayAnimation(int64_t id, AnimType type);
  void DollControlPlayAnimation(engine::GameObject* node, AnimType type);
  // The clip's length; -1 without doll, actor or animation controller.
  float GetModelAnimationLength(int64_t id, AnimType type);
  // Unregisters and releases the doll (a render-texture doll still loading too); its light goes with its
  // last doll.
  void RemoveModelDoll(int64_t id);
  void ClearAllModeDoll();
  // The first registered doll's model / raw-image object, whatever the id.
  engine::GameObject* GetModelObj(int64_t id);
  engine::GameObject* GetTextureRTObj(int64_t id);
  // SetCustomCtrlModel(custom, true) on every registered doll.
  void IsSetCustomCtrlModel(int64_t id, bool custom);

  void SetLightOn(int side, bool on);
  void ModifyLight(int side, float intensity, float bounceIntensity);
  void ModifyLightTrans(int side, engine::GameObject* source);
  void ModifyLightRotation(int side, const engine::Vector3& euler);

  // f once after `delay` seconds of scaled time.
  void SetDelayTimeCallback(float delay, Action f);
  // The sorting layer and order of the nearest plain canvas on the object or above it; null (logged) when none.
  std::optional<LayerUtils> GetPanelLayer(engine::GameObject* obj);

  DollControl* Doll(int64_t id) const;
  const LightInfoClass* Light(int side) const;
  size_t DollCount() const;

 private:
  struct Slot {
    int64_t id = 0;
    engine::Ref<DollControl> doll;
  };
  void CreateLight(int side, int64_t id);
  void Register(int64_t id, DollControl* doll);
  Slot* Find(int64_t id);

  std::map<int, LightInfoClass> m_lights;
  int m_RT_side = 100;
  // In registration order; a freed slot is taken by the next registration (the last freed first).
  std::vector<Slot> m_DollDic;
  std::vector<size_t> freeSlots_;
  // Render-texture dolls whose model is still loading.
  std::map<int64_t, engine::Ref<DollControl>> loadingRt_;
};
