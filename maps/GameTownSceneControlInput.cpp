// The town's taps and drags and the script callbacks they lead to.
#include "maps/GameTownSceneControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/gestures/Gestra.h"
#include "engine/gestures/QXPanRecognizer.h"
#include "engine/gestures/QXTapRecognizer.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/world/Camera.h"
#include "frame/DelayLuaFun.h"
#include "frame/ICameraModule.h"
#include "maps/RayHitComparer.h"
#include "scene/DollControl.h"
#include "scene/HeadLookCameraConfigObj.h"

#include <algorithm>
#include <cctype>
#include <charconv>

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// Letter case does not matter and the word may stand anywhere in the tag, so "RoadBlock" matches.
// The unsigned char parameter keeps std::tolower defined for bytes above 127.
bool TagHasBlock(const std::string& tag) {
  std::string lower = tag;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("block") != std::string::npos;
}

// The kind and id of a character from its doll node's name ("OtherPlayer_7_doll", "Pet_7_doll", "Npc_3_doll";
// the own player's "OwnPlayer_doll" has two parts).
void ClassifyDoll(const std::string& name, int ownUserId, SceneClickObjTypeEnum& type, int& id) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t cut = name.find('_', start);
    parts.push_back(name.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  int middle = 0;
  bool number = parts.size() == 3 && !parts[1].empty();
  if (number) {
    auto [end, ec] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), middle);
    // The end check refuses a number with a tail: "7x" parses as 7 but stops before the x.
    number = ec == std::errc() && end == parts[1].data() + parts[1].size();
  }
  // A name that does not have three parts with a number in the middle is taken for the own player,
  // with -2 in place of a user id.
  if (!number) {
    type = SceneClickObjTypeEnum::OwnPlayer;
    id = -2;
    return;
  }
  // "Pet_7_doll" is OwnPet when the own id is 7 and OtherPet otherwise. "Npc_3_doll" gets its id
  // but keeps the type passed in, which is None from OnClickObjFunc.
  id = middle;
  if (parts[0] == "OtherPlayer") type = SceneClickObjTypeEnum::OtherPlayer;
  else if (parts[0] == "Pet") type = id == ownUserId ? SceneClickObjTypeEnum::OwnPet : SceneClickObjTypeEnum::OtherPet;
}

}  // namespace

void GameTownSceneControl::SetClickObjCallbackLuaFunc(engine::LuaRef self, engine::LuaRef begin, engine::LuaRef end,
                                                      engine::LuaRef stopMove, engine::LuaRef syncOwnPos,
                                                      engine::LuaRef actionDelayOver) {
  // All five replaced functions are released, the sync and action-delay ones included.
  m_ClickObjCallbackSelf = self;
  m_ClickObjCallbackBegin = engine::LuaFunction(std::move(begin), self);
  m_ClickObjCallbackEnd = engine::LuaFunction(std::move(end), self);
  m_StopMoveFuncCallback = engine::LuaFunction(std::move(stopMove), self);
  m_SyncOwnPlayerPosFuncCallback = engine::LuaFunction(std::move(syncOwnPos), self);
  m_ActionDelayOverFuncCallback = engine::LuaFunction(std::move(actionDelayOver), self);
}

// Pixels go to the touch pad's drag test, centimetres to the pan recognizer. The latter must
// already exist, and SetUpRecognizers creates it with 0.5, so call this afterwards.
void GameTownSceneControl::SetPanCheckMoveValue(float pixels, float centimetres) {
  m_fPanCheckMoveValue = pixels;
  if (m_PanRecognizer) m_PanRecognizer->setMinDistanceToPanCm(centimetres);
}

// Fractions of the screen, not pixels: 0.5 and 0.4 on a 1000 by 500 screen let taps through the UI
// where x is below 500 and y below 200.
void GameTownSceneControl::SetJoyStickUIPenetrateArea(float x, float y) {
  m_fUIPenetrate_x = x;
  m_fUIPenetrate_y = y;
}

void GameTownSceneControl::AddExcludeOnOGUIModuleList(const std::string& moduleName) {
  if (m_TapRecognizer) QXAbstractGestureRecognizer::AddExcludeUIModuleList(moduleName);
}

void GameTownSceneControl::SyncOwnPlayerPos(Vector3 pos) { CallScript(m_SyncOwnPlayerPosFuncCallback, pos); }

void GameTownSceneControl::OnPanLeftCallback(Vector2 start) {
  if (m_PanLeftCallback) m_PanLeftCallback(start);
}

// The null checks keep a repeated call from adding a recognizer twice. The handlers capture this
// and Gestra is given raw pointers, so TearDownRecognizers has to run before this object goes.
void GameTownSceneControl::SetUpRecognizers() {
  if (!m_TapRecognizer) {
    m_TapRecognizer = std::make_unique<QXTapRecognizer>(TapMaxDuration, TapMaxDeltaMovement);
    m_TapRecognizer->gestureRecognizedEvent.Add([this](QXTapRecognizer& tap) { TapRecognizedEvent(tap); });
    Gestra::addGestureRecognizer(m_TapRecognizer.get());
  }
  if (!m_PanRecognizer) {
    m_PanRecognizer = std::make_unique<QXPanRecognizer>(0.5f);
    m_PanRecognizer->setMinDistanceToPanCm(0.5f);
    m_PanRecognizer->gestureRecognizedEvent.Add([this](QXPanRecognizer& pan) { PanRecognizedEvent(pan); });
    m_PanRecognizer->gestureCompleteEvent.Add([this](QXPanRecognizer&) { m_IsPan = false; });
    Gestra::addGestureRecognizer(m_PanRecognizer.get());
  }
  if (!m_TouchPadRecognizer) {
    // The screen size is read once, at creation; a later change takes effect only after a teardown
    // and a new setup.
    const engine::Application& app = GetEngine().App();
    m_TouchPadRecognizer = std::make_unique<QXTouchPadRecognizer>(
        QXRect(0.f, 0.f, static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight)));
    m_TouchPadRecognizer->gestureRecognizedEvent.Add(
        [this](QXTouchPadRecognizer& pad) { TouchPan_RecognizedEvent(pad); });
    m_TouchPadRecognizer->gestureCompleteEvent.Add([this](QXTouchPadRecognizer&) { TouchPan_CompleteEvent(); });
    Gestra::addGestureRecognizer(m_TouchPadRecognizer.get());
  }
}

void GameTownSceneControl::TearDownRecognizers() {
  if (m_TapRecognizer) Gestra::removeGestureRecognizer(m_TapRecognizer.get());
  if (m_PanRecognizer) Gestra::removeGestureRecognizer(m_PanRecognizer.get());
  if (m_TouchPadRecognizer) Gestra::removeGestureRecognizer(m_TouchPadRecognizer.get());
  // A drag cut off here never completes: without this, taps would stay blocked after the next enable.
  TouchPan_CompleteEvent();
  // Kept in the retired list rather than destroyed, so a recognizer whose own event led here
  // outlives that call. The emptied members let SetUpRecognizers build new ones.
  if (m_TapRecognizer) m_RetiredRecognizers.push_back(std::move(m_TapRecognizer));
  if (m_PanRecognizer) m_RetiredRecognizers.push_back(std::move(m_PanRecognizer));
  if (m_TouchPadRecognizer) m_RetiredRecognizers.push_back(std::move(m_TouchPadRecognizer));
}

engine::Camera* GameTownSceneControl::CurCamera() {
  // The cached camera serves while its reference holds; after that the camera module is asked
  // first and the main camera is the fallback.
  if (engine::Camera* cached = m_currentCam.Get()) return cached;
  std::shared_ptr<ICameraModule> module = ICameraModule::Find().lock();
  engine::Camera* camera = module ? module->GetCamera() : nullptr;
  if (!camera) camera = engine::Camera::main();
  m_currentCam = camera;
  return camera;
}

void GameTownSceneControl::TapRecognizedEvent(QXTapRecognizer& tap) {
  if (DelayLuaFun::IsInCountDown()) return;
  // Stamped before the CanClick test, so a tap refused there counts for the countdown too.
  DelayLuaFun::SetNow();
  if (!CanClick) return;
  Vector2 at = tap.touchLocation();
  if (tap.isOnOGUI) {
    const engine::Application& app = GetEngine().App();
    bool inPassArea = at.x < static_cast<float>(app.screenWidth) * m_fUIPenetrate_x &&
                      at.y < static_cast<float>(app.screenHeight) * m_fUIPenetrate_y;
    if (!inPassArea || tap.isOnOGUI_Obj) return;
  }
  if (m_IsPan) return;
  engine::Camera* camera = CurCamera();
  if (!camera) return;
  m_Ray = camera->ScreenPointToRay(Vector3(at.x, at.y, 0.f));
  m_Hits = engine::Physics::RaycastAll(m_Ray, 1000.f, engine::Physics::kAllLayers);
  if (m_Hits.empty()) return;
  RayHitComparer::Sort(m_Hits);
  OnClickObjFunc(m_Hits);
}

// Takes a copy, so a script callback that leads to another tap and refills m_Hits cannot upset
// this loop. Each hit that passes the filters is reported, not just the first.
void GameTownSceneControl::OnClickObjFunc(std::vector<engine::RaycastHit> hits) {
  if (m_IsCameraAniPlay || hits.empty()) return;
  DeleteGroundEffect();
  for (const engine::RaycastHit& hit : hits) {
    GameObject* obj = hit.collider ? &hit.collider->GetGameObject() : nullptr;
    if (!obj) continue;
    // A blocked object is skipped, but those behind it are still reported.
    if (TagHasBlock(obj->Tag())) continue;
    auto type = SceneClickObjTypeEnum::None;
    int id = -1;
    if (auto* holder = obj->GetComponent<HeadLookCameraConfigObj>()) {
      const HeadLookCameraConfig& config = *holder->m_Config;
      if (config.m_HeadLookCameraType == HeadLookCameraType::Area) type = SceneClickObjTypeEnum::AreaFunc;
      else if (config.m_HeadLookCameraType == HeadLookCameraType::Point) type = SceneClickObjTypeEnum::PointFunc;
      int value = 0;
      if (ChangeGameObjectNameToSceneObjEnum(obj->Name(), value)) id = value;
      // A negative delay means no callback. Zero becomes 0.001, so the call still goes through the
      // timer like a longer delay.
      if (config.m_ActionTimeDelay >= 0) {
        float delay = config.m_ActionTimeDelay == 0 ? 0.001f : config.m_ActionTimeDelay;
        engine::Ref<GameObject> held(obj);
        SetDelayTimeCallback(delay, [this, type, held, id] {
          CallScript(m_ActionDelayOverFuncCallback, static_cast<int>(type), held.Get(), id);
        });
      }
    } else if (obj->GetComponent<DollControl>()) {
      ClassifyDoll(obj->Name(), m_OwnPlayerID, type, id);
    } else {
      type = SceneClickObjTypeEnum::Walk;
      id = -3;
    }
    // Walk is the fallback type, so a character part without a DollControl would otherwise pass
    // for ground to walk on.
    if (type == SceneClickObjTypeEnum::Walk && obj->Layer() == engine::Layers::NameToLayer("Character")) continue;
    CallScript(m_ClickObjCallbackBegin, static_cast<int>(type), hit.point, obj, id);
  }
  // Comes once after the loop, even if no hit was reported.
  CallScript(m_ClickObjCallbackEnd);
}

void GameTownSceneControl::PanRecognizedEvent(QXPanRecognizer& pan) {
  // m_IsPan is set by TouchPan_RecognizedEvent, so the distance does not change before the drag
  // passes that method's pixel threshold. On a 1000 pixel wide screen the drag must also start
  // right of x = 400.
  if (DelayLuaFun::IsInCountDown() || !CanClick || pan.isOnOGUI || !m_IsPan) return;
  const engine::Application& app = GetEngine().App();
  if (static_cast<double>(pan.startPoint().x) > static_cast<double>(app.screenWidth) * 0.4)
    ChangeCameraDistanceByOffset(-pan.deltaTranslation.y);
}

void GameTownSceneControl::TouchPan_RecognizedEvent(QXTouchPadRecognizer& pad) {
  if (DelayLuaFun::IsInCountDown() || !CanClick) return;
  Vector2 at = pad.touchLocation();
  if (!m_BeginTouch) {
    m_TouchPan_StartPos = at;
    m_BeginTouch = true;
  }
  // Measured from the first touch, not between events. While the finger is beyond it, the callback
  // repeats with the start point, and m_IsPan holds until a gesture completes even if the finger
  // comes back.
  if (glm::length(at - m_TouchPan_StartPos) > m_fPanCheckMoveValue) {
    m_IsPan = true;
    if (m_PanLeftCallback) m_PanLeftCallback(m_TouchPan_StartPos);
  }
}

void GameTownSceneControl::TouchPan_CompleteEvent() {
  m_BeginTouch = false;
  m_IsPan = false;
  m_TouchPan_StartPos = Vector2(0.f);
}
