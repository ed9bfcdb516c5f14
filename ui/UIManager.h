#pragma once

#include "frame/AutoAdjustAllScreen.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Camera;
class Canvas;
class CanvasScaler;
class EventSystem;
}  // namespace engine

enum class UIConfigTypeEnum { Head = 0, Icon = 1, Skill = 2, UIOther = 3, Num = 4 };

// One row of a UI asset table: where an image lives.
class UIABConfigClass {
 public:
  UIABConfigClass(int id, std::string abName, std::string assetName)
      : m_iID(id), m_sABName(std::move(abName)), m_sAssetName(std::move(assetName)) {}
  int ID() const { return m_iID; }
  const std::string& ABName() const { return m_sABName; }
  const std::string& AssetName() const { return m_sAssetName; }

 private:
  int m_iID;
  std::string m_sABName;
  std::string m_sAssetName;
};

// The UI root: one screen-space canvas with its UI camera, a black background camera, the panel root
// "GUIRoot" and the event system, found in the scene or built, kept across scene loads. It lives on the panel
// root; its state is process-wide. It also serves the four UI asset tables.
class UIManager : public engine::Component {
 public:
  static constexpr int ManualWidth = 1334;
  static constexpr int ManualHeight = 750;

  UIManager();

  // Finds or builds the root while no instance is held; null when a found canvas has no panel root.
  static UIManager* GetInst();
  static engine::GameObject* UICanvasObj() { return m_UICanvasObj.Get(); }
  engine::Camera* UICamera() const;
  static float ScreenWidthScale() { return m_fScreenWidthScale; }
  static float ScreenHeightScale() { return m_fScreenHeightScale; }
  // The event system the root made; null when one already existed.
  static engine::EventSystem* UIEventSystem();
  static engine::GameObject* GUIRoot() { return m_GUIRoot.Get(); }

  // Finds the root again (after a scene switch) and republishes the shader values.
  void Reset();
  // Publishes "_PerspCamProj" and "_GlobalCharLight" and resets the UI camera's orthographic size.
  static void ResetUICameraOrthographicSize();
  static void SetUICameraOrthographicSize(float size);
  static void CheckEventSystem() {}

  void LoadUIConfig();
  void Clear();
  // Null (logged, with the asking script's traceback) for a bad kind or a missing id.
  const UIABConfigClass* GetUIConfig(UIConfigTypeEnum type, int id);
  const UIABConfigClass* GetUIConfig(int type, int id) { return GetUIConfig(static_cast<UIConfigTypeEnum>(type), id); }
  // The record with this asset name; null, silently, when none has it.
  const UIABConfigClass* GetUIConfig(const std::string& sUIName) const;
  // The record's asset name; "" after the same messages as GetUIConfig.
  std::string GetUIConfigName(int type, int id);

  // How the root shows the shared world-space bubble canvas (set by the scene runtime's wiring).
  static void SetBubbleCanvasShow(std::function<void(bool)> show) { s_ShowBubbleCanvas = std::move(show); }

  std::array<std::string, 4> UIConfigNameArray;

 protected:
  void Start() override { SetMatchWidthOrHeight(); }

 private:
  static void BuildRoot(engine::Engine& engine);
  static void AttachToPanelRoot();
  void SetMatchWidthOrHeight();
  void LoadUIConfigByName(const std::string& name);

  std::vector<std::map<int, UIABConfigClass>> configDicList;
  std::map<std::string, UIABConfigClass> configAssetNameList;

  static engine::Ref<UIManager> m_Instance;
  static engine::Ref<engine::Canvas> m_UICanvas;
  static engine::Ref<engine::CanvasScaler> m_CanvasScaler;
  static engine::Ref<engine::GameObject> m_UICanvasObj;
  static engine::Ref<engine::Camera> m_UICam;
  static float m_fScreenWidthScale;
  static float m_fScreenHeightScale;
  static engine::Ref<engine::EventSystem> m_EventSystem;
  static engine::Ref<engine::GameObject> m_GUIRoot;
  static std::function<void(bool)> s_ShowBubbleCanvas;
};

// Keeps the width/height match of the first canvas scaler on its object or below adapted every frame.
class UpdateMatchWidthOrHeight : public engine::Component {
 protected:
  void Update() override;
};
