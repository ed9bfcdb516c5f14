#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace engine {
class Camera;
class GameObjectTemplate;
}  // namespace engine

// Opens panels (UI screens) by template path under the UI root's panel root "GUIRoot", at most one live
// panel per path, fitted to the screen and tied to its script module; closes them and gives their bundles
// back. All state is class-wide; the start-up command registers one instance that nothing reads, every
// caller uses the singleton on "_PanelManager".
class PanelManager : public engine::Component {
 public:
  using PanelCallback = std::function<void(engine::GameObject*)>;

  // The singleton, made on first use on `root` or a new "_PanelManager" kept across scene loads.
  static PanelManager* GetInst(engine::GameObject* root = nullptr);

  // The frame form: the template from its bundle, or with `_bIsFromLocalRes` from the package; the
  // callback gets the panel. Nothing is made (and nothing called) when the template cannot be had or the
  // path already has a live panel.
  static void CreatePanel(const std::string& path, PanelCallback _fCallback, bool _bIsFromLocalRes);
  // The script form: as above from the bundles, and the panel gets a canvas of its own with override
  // sorting and a graphic raycaster when it has none, before `_Func` runs.
  static void CreatePanel(const std::string& path, PanelCallback _Func);
  // Forgets and destroys (at the end of the frame) the panel; gives its bundle back unless `_bIsLocal`.
  static void ClosePanelUI(engine::GameObject* _uiObj, bool _bIsLocal = false);
  // Destroys every live panel and forgets them; gives no bundle back.
  static void Clear();

  static engine::GameObject* Parent();
  static engine::Camera* UICamera();
  // The live panel of `path`, or null.
  static engine::GameObject* Find(const std::string& path);
  // The part of `path` after its last "/" (all of it when there is none) with every bundle file extension
  // (".orvo3d") removed: the panel's object and module name. The bundle layer serves the same rule as its
  // short bundle name.
  static std::string ShortName(const std::string& path);

 private:
  static void LoadPrefab(const std::string& path, std::function<void(engine::GameObjectTemplate*)> callback,
                         bool isLocal);
  static void InstantiateObject(engine::GameObjectTemplate* _objPrefab, const std::string& path,
                                const PanelCallback& _fCallback);
  static void FitToScreen(engine::GameObject& panel);

  static engine::Ref<PanelManager> m_instance;
  static engine::Ref<engine::GameObject> parent;
  static std::map<std::string, engine::Ref<engine::GameObject>> m_PanelNameToObject;
  static std::map<int64_t, std::string> m_PanelObjectToName;  // by the panel's instance id
};
