/*
 * Covers a change of screen: it draws the listed cameras into a texture, puts that on an animated
 * mesh and calls the caller back when the time is up. Instance makes the holder object, and Start
 * sets up the show camera and loads two prefabs, from which Prepare and PrePareDoor build the
 * hidden cut screen and door. DoCaptureAndPlay takes the picture, TryPlay queues the timers and
 * EndStep hides things again. Cameras have to be registered through AddCamera before a capture.
 * Most of the shared state sits in Statics, so it survives the component.
 */
#include "ui/UI_SwitchScreen_Update.h"

#include "engine/anim/Animation.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/world/Camera.h"
#include "engine/world/Renderer.h"
#include "frame/ResourceManager.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <limits>

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr const char* kHolderName = "UI_SwitchScreen_Update";
constexpr const char* kClipState = "Cut_Screen";

// The transition's statics: they outlive the component until ReleaseAll.
struct Statics {
  engine::Ref<UI_SwitchScreen_Update> m_instance;
  engine::Ref<GameObject> m_ObjInstance;
  std::string m_PrefabName = "Cut_Screen";
  std::string m_DoorPrefabName = "Door_201";
  // The loaded prefabs. Start loads one only while its reference is empty, and ReleaseAll gives
  // one back only when it is set.
  engine::Ref<engine::GameObjectTemplate> m_Object;
  engine::Ref<engine::GameObjectTemplate> m_DoorObject;
  engine::Ref<GameObject> m_ObjSS;
  engine::Ref<GameObject> m_ObjDoor;
  engine::Ref<GameObject> m_BlackBG;
  engine::Ref<engine::Camera> m_ShowCamera;
  engine::RenderTexturePtr m_rt;
  TimerMgr m_TimeMgr;
};

Statics& S() {
  static Statics s;
  // Registered once, on the first call. A reset restores the defaults, so the prefab names are
  // "Cut_Screen" and "Door_201" again.
  [[maybe_unused]] static const bool reset = engine::ProcessState::OnReset([] { S() = Statics{}; });
  return s;
}

engine::Camera* UICamera() {
  UIManager* ui = UIManager::GetInst();
  return ui ? ui->UICamera() : nullptr;
}

void Show(const engine::Ref<GameObject>& o, bool show) {
  if (GameObject* g = o.Get()) g->SetActive(show);
}

// The reference is emptied at once, even if the object has already gone, so a new object can be
// stored right away.
void DestroyHeld(engine::Ref<GameObject>& o) {
  if (GameObject* g = o.Get()) g->GetEngine().Destroy(g);
  o.Reset();
}

}  // namespace

UI_SwitchScreen_Update* UI_SwitchScreen_Update::Instance() {
  Statics& s = S();
  if (UI_SwitchScreen_Update* held = s.m_instance.Get()) return held;
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) return nullptr;
  // An object that already has this name is reused, with its component if it has one.
  GameObject* holder = engine->Find(kHolderName);
  if (!holder) holder = engine->CreateObject(kHolderName);
  auto* component = holder->GetComponent<UI_SwitchScreen_Update>();
  if (!component) {
    // The holder is placed only when the component is new; one found with its component keeps its
    // parent and position.
    component = holder->AddComponent<UI_SwitchScreen_Update>();
    engine::Camera* ui = UICamera();
    if (ui && ui->GetGameObject().Parent()) holder->SetParent(ui->GetGameObject().Parent(), false);
    holder->SetName(kHolderName);
    holder->SetLayer(engine::Layers::NameToLayer("UI"));
    // Set after SetParent, because a local position is relative to the parent.
    holder->GetTransform().SetLocalPosition({0, 0, 60});
  }
  s.m_instance = component;
  s.m_ObjInstance = holder;
  return component;
}

// Call this before Start, which loads by these names. ReleaseAll releases by the names held at
// that time, so they should still be the loaded ones.
void UI_SwitchScreen_Update::SetPrefabName(const std::string& _sPrefabName, const std::string& _sDoorPrefabName) {
  S().m_PrefabName = _sPrefabName;
  S().m_DoorPrefabName = _sDoorPrefabName;
}

engine::RenderTextureFormat UI_SwitchScreen_Update::m_RenderTextureFormat() {
  // The 16-bit format is for OpenGL ES 3 devices; the headless device is none.
  return engine::RenderTextureFormat::ARGB32;
}

engine::RenderTexturePtr UI_SwitchScreen_Update::Capture() { return S().m_rt; }
engine::Camera* UI_SwitchScreen_Update::ShowCamera() { return S().m_ShowCamera.Get(); }
GameObject* UI_SwitchScreen_Update::CutScreen() { return S().m_ObjSS.Get(); }
GameObject* UI_SwitchScreen_Update::Door() { return S().m_ObjDoor.Get(); }

void UI_SwitchScreen_Update::Awake() {
  const auto& app = GetEngine().App();
  // A 1200 x 800 screen gives 1.5; a height of 0 gives 1 and avoids the division. The ratio is
  // taken once, here, and later captures use it.
  m_ratio = app.screenHeight > 0 ? static_cast<float>(app.screenWidth) / static_cast<float>(app.screenHeight) : 1.f;
  m_Width = app.screenWidth;
}

void UI_SwitchScreen_Update::Start() {
  CreateShowCamera();
  Statics& s = S();
  engine::Ref<UI_SwitchScreen_Update> self(this);
  // The two loads may finish in either order. Each callback stores its prefab in the statics even
  // if the component has gone, but builds the object only if it is still there.
  if (!s.m_DoorObject)
    ResourceManager::LoadPrefabAsync(s.m_DoorPrefabName, [self](engine::Object* o) {
      // The cast gives null for a null object or one of another type, so a failed load leaves the
      // static empty.
      auto* prefab = dynamic_cast<engine::GameObjectTemplate*>(o);
      if (!prefab) return;
      S().m_DoorObject = prefab;
      if (UI_SwitchScreen_Update* c = self.Get()) c->PrePareDoor();
    });
  if (!s.m_Object)
    ResourceManager::LoadPrefabAsync(s.m_PrefabName, [self](engine::Object* o) {
      auto* prefab = dynamic_cast<engine::GameObjectTemplate*>(o);
      if (!prefab) return;
      S().m_Object = prefab;
      if (UI_SwitchScreen_Update* c = self.Get()) c->Prepare();
    });
  GetTransform().SetLocalScale(Vector3(1.f));
}

void UI_SwitchScreen_Update::CreateShowCamera() {
  auto* cam = GetGameObject().GetComponent<engine::Camera>();
  if (!cam) cam = GetGameObject().AddComponent<engine::Camera>();
  cam->orthographic = true;
  cam->nearClipPlane = -1;
  cam->farClipPlane = 50;
  cam->depth = std::numeric_limits<float>::max();  // after every other camera
  cam->cullingMask = 32;
  // Clears depth but not colour, so what the earlier cameras drew stays visible around the cut
  // screen.
  cam->clearFlags = engine::CameraClearFlags::Depth;
  if (engine::Camera* ui = UICamera()) cam->orthographicSize = ui->orthographicSize;
  // Off until TryPlay needs it; EndStep switches it off again.
  cam->SetEnabled(false);
  S().m_ShowCamera = cam;
}

void UI_SwitchScreen_Update::PrePareDoor() {
  Statics& s = S();
  const engine::GameObjectTemplate* prefab = s.m_DoorObject.Get();
  // A door that already exists is kept, whereas Prepare destroys its old cut screen and builds a
  // new one.
  if (s.m_ObjDoor || !prefab) return;
  GameObject* door = prefab->Instantiate(GetEngine(), &GetGameObject());
  if (!door) return;
  door->SetLayer(engine::Layers::NameToLayer("UI"));
  door->GetTransform().SetLocalScale(Vector3(1.1f));
  door->GetTransform().SetLocalPosition({1, 0, 0});
  door->SetActive(false);
  s.m_ObjDoor = door;
}

void UI_SwitchScreen_Update::Prepare() {
  Statics& s = S();
  DestroyHeld(s.m_ObjSS);
  const engine::GameObjectTemplate* prefab = s.m_Object.Get();
  if (!prefab) return;
  GameObject* cut = prefab->Instantiate(GetEngine(), &GetGameObject());
  if (!cut) return;
  cut->SetLayer(engine::Layers::NameToLayer("UI"));
  cut->SetActive(false);
  cut->GetTransform().SetLocalScale(Vector3(1.f));
  cut->GetTransform().SetLocalPosition(Vector3(0.f));
  s.m_ObjSS = cut;
  m_SRender = cut->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
  m_ani = cut->GetComponentInChildren<engine::Animation>(true);
  const engine::AnimationState* state = m_ani ? m_ani->GetState(kClipState) : nullptr;
  // Without the clip the length is 0, and EndStep then comes after just the two delays.
  m_movieTimeLength = state ? state->length() : 0.f;
  GameObject* canvas = GetEngine().Find("UICanvas", true);
  auto* rect = canvas ? canvas->GetComponent<engine::RectTransform>() : nullptr;
  engine::Vector2 size = rect ? rect->rect().Size() : engine::Vector2(0.f);
  // Sizes the cut screen to the canvas at one unit per 100. Leaving `offset` aside, a 1280 x 720
  // canvas gives 12.8 by 7.2; without a canvas, `offset` alone is left.
  cut->GetTransform().SetLocalScale({(size.x + offset) / 100, (size.y + offset) / 100, 1});
}

// The order of the calls matters, as CaptureScreenToRT draws the list from its end to its start. A
// camera added twice is kept once and so drawn once.
void UI_SwitchScreen_Update::AddCamera(engine::Camera* cam) {
  if (!cam) return;
  for (const auto& c : m_CamToRenderList)
    if (c.Get() == cam) return;
  m_CamToRenderList.emplace_back(cam);
}

// Takes effect at the next capture: the height is that of the texture, and its width follows from
// m_ratio.
void UI_SwitchScreen_Update::SetSwitchScreenParam(int _iDepth, int _iHeight) {
  m_Depth = _iDepth;
  m_Height = _iHeight;
}

void UI_SwitchScreen_Update::DoCaptureAndPlay(float _fStartDelay, float _fEndDelay, bool _bIsAutoCloseBlackBG,
                                              Action _kAction) {
  Statics& s = S();
  engine::Camera* show = s.m_ShowCamera.Get();
  engine::Camera* ui = UICamera();
  // The UI camera's size may have changed since the show camera was made, and the two must match
  // for the cut screen to fit.
  if (show && ui && show->orthographicSize != ui->orthographicSize) show->orthographicSize = ui->orthographicSize;
  // Hidden first, so that an earlier cut screen does not end up in the new picture.
  Show(s.m_ObjSS, false);
  // Dropped even when there is no renderer, so that Capture then returns null and not an earlier
  // picture.
  S().m_rt.reset();
  if (engine::SkinnedMeshRenderer* renderer = m_SRender.Get()) {
    S().m_rt = CaptureScreenToRT();
    // The material is given the texture's name, while m_rt holds the texture itself.
    if (engine::Material* material = renderer->material()) material->SetTexture("_MainTex", S().m_rt->name);
  }
  if (engine::Animation* ani = m_ani.Get()) ani->Stop();
  TryPlay(_fStartDelay, _fEndDelay, _bIsAutoCloseBlackBG, std::move(_kAction));
}

engine::RenderTexturePtr UI_SwitchScreen_Update::CaptureScreenToRT() {
  int height = m_Height;
  // The cast cuts off the fraction: a height of 333 at ratio 1.5 is 499.5 and gives a width of
  // 499.
  int width = static_cast<int>(static_cast<float>(m_Height) * m_ratio);
  m_Width = width;
  auto rt = std::make_shared<engine::RenderTexture>(width, height, m_Depth, m_RenderTextureFormat());
  rt->name = "UI_SwitchScreen_Capture";
  rt->filterMode = m_FilterMode;
  rt->useMipMap = false;
  rt->Create();
  engine::RenderTexture::SetActive(rt);
  // The first camera added, the UI camera, is drawn last: the UI goes over the scene.
  for (auto it = m_CamToRenderList.rbegin(); it != m_CamToRenderList.rend(); ++it) {
    engine::Camera* cam = it->Get();
    // A destroyed camera stays in the list as an empty reference and is passed over.
    if (!cam) continue;
    cam->targetTexture = rt;
    cam->Render();
    // Given back, or the camera would go on drawing into the capture and not to the screen.
    cam->targetTexture = nullptr;
  }
  engine::RenderTexture::SetActive(nullptr);
  return rt;
}

void UI_SwitchScreen_Update::TryPlay(float start, float end, bool autoClose, Action action) {
  Statics& s = S();
  if (engine::Camera* show = s.m_ShowCamera.Get()) show->SetEnabled(true);
  Show(s.m_BlackBG, true);
  Show(s.m_ObjDoor, true);
  engine::Ref<UI_SwitchScreen_Update> self(this);
  // The timers sit in the statics and can outlast this component, hence the Ref. If the component
  // has gone, the hiding is skipped but the action is still called.
  auto endStep = [self, autoClose, action = std::move(action)] {
    if (UI_SwitchScreen_Update* c = self.Get()) c->EndStep(autoClose, action);
    else if (action) action();
  };
  if (!s.m_ObjSS || !m_ani) {
    // No cut screen to play (not arrived, or failed): the caller still gets its action when the
    // transition would have ended, so a stage waiting for it goes on.
    s.m_TimeMgr.Wait(start + end, [endStep] { endStep(); });
    return;
  }
  Show(s.m_ObjSS, true);
  // With start 0, a clip of 2 seconds and end 0.5, the clip starts at 0.01 and EndStep comes at
  // 2.51.
  if (start == 0) start = 0.01f;
  s.m_TimeMgr.Wait(start + m_movieTimeLength + end, [endStep] { endStep(); });
  // The end timer does not depend on this one: if the animation has gone by now, nothing plays but
  // the action still comes on time.
  s.m_TimeMgr.Wait(start, [self] {
    UI_SwitchScreen_Update* c = self.Get();
    engine::Animation* ani = c ? c->m_ani.Get() : nullptr;
    if (ani && !ani->States().empty()) ani->Play(ani->States().front()->name);
  });
}

void UI_SwitchScreen_Update::EndStep(bool autoClose, const Action& action) {
  Statics& s = S();
  Show(s.m_ObjSS, false);
  if (autoClose) Show(s.m_BlackBG, false);
  Show(s.m_ObjDoor, false);
  // When the action runs, the cut screen and the door are already hidden and the show camera is
  // still on.
  if (action) action();
  if (engine::Camera* show = s.m_ShowCamera.Get()) show->SetEnabled(false);
}

// The one place that advances the timers: while no component is being updated, neither end steps
// nor delayed script calls come.
void UI_SwitchScreen_Update::Update() { S().m_TimeMgr.OnUpdate(static_cast<float>(GetEngine().Time().deltaTime)); }

void UI_SwitchScreen_Update::SetBlackBGShow(bool _bIsShow) { Show(S().m_BlackBG, _bIsShow); }

void UI_SwitchScreen_Update::DelayCallLuaFunction(float _fTriggerTime, engine::LuaFunction _kCallback) {
  // An empty function gets no timer. The others share the transition's timers, so ReleaseUI drops
  // those still waiting.
  if (!_kCallback) return;
  S().m_TimeMgr.Wait(_fTriggerTime, [cb = std::move(_kCallback)] { cb.Call(); });
}

// Clearing the timers cancels a transition under way, so its EndStep and action do not come. The
// prefabs and the door are kept.
void UI_SwitchScreen_Update::ReleaseUI() {
  Statics& s = S();
  DestroyHeld(s.m_ObjSS);
  DestroyHeld(s.m_BlackBG);
  S().m_rt.reset();
  s.m_TimeMgr.Clear();
}

void UI_SwitchScreen_Update::ReleaseAll() {
  ReleaseUI();
  Statics& s = S();
  if (s.m_DoorObject) {
    ResourceManager::ReleaseResource(s.m_DoorPrefabName);
    s.m_DoorObject.Reset();
  }
  if (s.m_Object) {
    // The component lives on the holder and ends here with it, as do the objects built below it,
    // so the lines that follow use the statics alone.
    if (GameObject* holder = s.m_ObjInstance.Get()) holder->GetEngine().DestroyImmediate(holder);
    s.m_ObjInstance.Reset();
    s.m_instance.Reset();
    ResourceManager::ReleaseResource(s.m_PrefabName);
    s.m_Object.Reset();
  }
}
