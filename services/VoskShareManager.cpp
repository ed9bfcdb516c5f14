/*
 * Loads the share template once the bundle loader exists and keeps its SDK component for later
 * share requests. Awake makes the first attempt and Update repeats it until a load id is held; the
 * load callback then fills obj_share and ssdk. OpenSomeChange starts the screenshot routine and
 * hands the SDK a request carrying the picture's path, and OnDestroy drops both references and
 * closes the load.
 */
#include "services/VoskShareManager.h"

#include "engine/canvas/CanvasRenderer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/assets/Asset.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "frame/BundleLoader.h"
#include "frame/ResourceManager.h"

std::string VoskShareManager::ScreenShotPath() {
  engine::Engine* engine = engine::Engine::Current();
  return (engine ? engine->App().persistentDataPath : std::string(".")) + "/ScreenShot.png";
}

void VoskShareManager::Awake() { BeginLoad(); }

// The bundle loader comes up after the start-up command has made the managers: the load waits for it.
void VoskShareManager::Update() {
  if (_async_id == 0) BeginLoad();
}

void VoskShareManager::BeginLoad() {
  // Leaving here keeps _async_id at zero, so Update tries again in the next frame.
  if (!BundleLoader::Get().Exists()) return;
  _async_id = ResourceManager::LoadPrefabAsync(kTemplate, [this](engine::Object* loaded) {
    auto* prefab = dynamic_cast<engine::GameObjectTemplate*>(loaded);
    if (!prefab) {
      engine::LogError("[VoskShareManager] the share template {} did not load", kTemplate);
      return;
    }
    engine::GameObject* instance = prefab->Instantiate(GetEngine(), &GetGameObject());
    instance->SetName(kShareObjectName);
    instance->GetTransform().SetLocalPosition(engine::Vector3(0.f));
    obj_share = instance;
    ssdk = instance->GetComponent<engine::ShareSdk>();
    if (!ssdk) {
      engine::LogError("[VoskShareManager] the share template {} has no share SDK", kTemplate);
      return;
    }
    ssdk->SetShareResultHandler(&VoskShareManager::OnShareResultHandler);
  });
}

void VoskShareManager::OnDestroy() {
  // A zero id means no load was requested, so there is nothing to close or release. The load
  // callback captures a bare this, so the request is closed before the manager goes away.
  if (_async_id != 0) {
    ssdk = nullptr;
    obj_share = nullptr;
    ResourceManager::CloseCallBack(_async_id);
    ResourceManager::ReleaseResource(kTemplate);
  }
  Manager::OnDestroy();
}

void VoskShareManager::OpenSomeChange(const std::optional<std::vector<int>>& hidden, const std::string& text,
                                      const engine::LuaFunction& start, const engine::LuaFunction& end) {
  // Only a missing list stops the share; an empty one still takes the screenshot and passes no
  // hidden ids.
  if (!hidden) return;
  StartRoutine(Screenshot(start, end));
  engine::ShareRequest request{text, ScreenShotPath(), 2, {}};
  for (int id : *hidden) {
    request.hiddenPlatforms.push_back(std::to_string(id));
    engine::Log("隐藏的平台id为:{}", id);
  }
  if (ssdk) ssdk->ShowPlatformList(std::nullopt, request, 100, 100);
}

// The callbacks come by value because the coroutine must own them across the wait; references
// could dangle by the end of the frame.
engine::Routine VoskShareManager::Screenshot(engine::LuaFunction start, engine::LuaFunction end) {
  if (start) start.Call();
  const int width = GetEngine().App().screenWidth, height = GetEngine().App().screenHeight;
  co_await engine::EndOfFrame();
  engine::Files::CreateDirectories(GetEngine().App().persistentDataPath);
  if (!engine::WritePng(engine::RenderCanvases(GetEngine(), width, height), ScreenShotPath(), false)) co_return;
  if (end) end.Call();
}

void VoskShareManager::EditorImpl(engine::GameObject* object) {
  // A missing bridge or object throws the type the catch below handles, so it ends in the log and
  // shareUtils_ keeps its former value.
  try {
    engine::JavaBridge* bridge = engine::JavaBridge::Installed();
    if (!bridge) throw engine::JavaException("no Java side");
    if (!object) throw engine::JavaException("no object");
    shareUtils_ = bridge->NewObject(engine::kShareSdkUtilsClass, {object->Name(), std::string("_Callback")});
  } catch (const engine::JavaException& e) {
    engine::Log("{} Exception caught.", e.what());
  }
}

void VoskShareManager::OnShareResultHandler(int, int state, int, const std::string&) {
  switch (state) {
    case 1:
      engine::Log("分享成功");
      break;
    case 2:
      engine::Log("分享失败");
      break;
    case 3:
      engine::Log("分享操作被取消");
      break;
    default:
      break;
  }
}
