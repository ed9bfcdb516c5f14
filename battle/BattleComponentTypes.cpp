/*
 * Teaches the scene-file loader to build the battle components from JSON. Each registration pairs
 * a type name with a maker, which adds the component to the object and then overwrites its
 * defaults with the properties it finds. Timeline commands go through RegisterCommand, which reads
 * the time window and then calls a reader for the type's own fields; the controller, the cameras
 * and the evolution material register their makers directly. Prefabs and sounds are loaded while a
 * maker runs, so the bundle and audio loaders must be installed before a scene that names them is
 * built.
 */
#include "battle/BattleComponentTypes.h"

#include "battle/BattleCamera.h"
#include "battle/HudComponentTypes.h"
#include "battle/OrvoCmtTimeLineCtrl.h"
#include "battle/TouchCamera.h"
#include "battle/commands/EvolutionMaterial.h"
#include "battle/commands/OrvoCmtAnimation.h"
#include "battle/commands/OrvoCmtAudio.h"
#include "battle/commands/OrvoCmtCameraAnim.h"
#include "battle/commands/OrvoCmtCameraFocus.h"
#include "battle/commands/OrvoCmtCameraFollow.h"
#include "battle/commands/OrvoCmtCameraNearFar.h"
#include "battle/commands/OrvoCmtCameraRotate.h"
#include "battle/commands/OrvoCmtCameraScale.h"
#include "battle/commands/OrvoCmtCameraShake.h"
#include "battle/commands/OrvoCmtEffectOnNode.h"
#include "battle/commands/OrvoCmtEffectOnPos.h"
#include "battle/commands/OrvoCmtEvolutionMaterial.h"
#include "battle/commands/OrvoCmtHideScene.h"
#include "battle/commands/OrvoCmtHideTrivvets.h"
#include "battle/commands/OrvoCmtMove.h"
#include "battle/commands/OrvoCmtPauseAnimation.h"
#include "battle/commands/OrvoCmtReturn.h"
#include "battle/commands/OrvoCmtRotate.h"
#include "battle/commands/OrvoCmtTimeScale.h"
#include "battle/commands/OrvoCmtTrack.h"
#include "battle/commands/OrvoCmtTurnTo.h"
#include "battle/commands/OrvoCmtUIEffect.h"
#include "engine/anim/AnimComponentTypes.h"
#include "engine/core/JsonValues.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/world/Renderer.h"
#include "engine/world/WorldComponentTypes.h"
#include "frame/BundleLoader.h"
#include "services/AudioAssets.h"

#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;

// An enumeration by its stored number below `count`; anything else keeps `value` (logged when present).
template <class E>
void ReadEnum(const Json& p, const char* key, int count, E& value) {
  // A missing key is normal and returns without a log line.
  auto it = p.find(key);
  if (it == p.end()) return;
  // The JSON library keeps 2 and 2.0 as different number kinds, so 2.0 is refused here and logged
  // like a string would be.
  if (it->is_number_integer()) {
    int n = it->get<int>();
    // Checked before the cast so that no unlisted number enters the enumeration. With a count of
    // 4, the values 0 to 3 pass, while 4 and -1 are logged. The count is passed by hand, so it has
    // to grow with its enumeration, whose values must run from 0 without gaps.
    if (n >= 0 && n < count) {
      value = static_cast<E>(n);
      return;
    }
  }
  engine::LogError("[Timeline template] {} {} is no known value; {} kept", key, it->dump(), static_cast<int>(value));
}

template <class T>
void ReadValue(const Json& p, const char* key, T& value) {
  // The current value doubles as the fallback, so a missing key leaves the class default in place.
  // Unlike ReadEnum, this doesn't tolerate a wrong type: text where a number belongs, or an
  // explicit null, makes the JSON library throw.
  value = p.value(key, value);
}

void ReadPrefab(const Json& p, EffectCommand& command) {
  // A missing or non-string entry leaves the command's Prefab as it was. The load is synchronous,
  // so its result is stored before the maker returns.
  auto it = p.find("Prefab");
  if (it != p.end() && it->is_string())
    command.Prefab = BundleLoader::Get().LoadPrefabSync(it->get<std::string>(), std::string());
}

// A command type: its own fields read by `fields` after the time window.
template <class C, class F>
void RegisterCommand(const char* typeName, F fields) {
  // `fields` is captured by value because the registered maker is called after this function has
  // returned. C must be a component with Start and End members.
  engine::ComponentTypes::Register(typeName, [fields](engine::GameObject& o, const Json& p) -> engine::Component* {
    auto* c = o.AddComponent<C>();
    ReadValue(p, "Start", c->Start);
    ReadValue(p, "End", c->End);
    // Runs last, so a reader sees the time window already filled in and could override it.
    fields(*c, p);
    return c;
  });
}

void RegisterController() {
  engine::ComponentTypes::Register("OrvoCmtTimeLineCtrl",
                                   [](engine::GameObject& o, const Json& p) -> engine::Component* {
                                     auto* c = o.AddComponent<OrvoCmtTimeLineCtrl>();
                                     ReadValue(p, "Length", c->Length);
                                     ReadValue(p, "IsCanPause", c->IsCanPause);
                                     ReadValue(p, "IsLoop", c->IsLoop);
                                     ReadValue(p, "LoopStart", c->LoopStart);
                                     ReadValue(p, "LoopEnd", c->LoopEnd);
                                     ReadValue(p, "CtrlBgmVolume", c->CtrlBgmVolume);
                                     auto list = p.find("TimeLines");
                                     // No list and an empty list are told apart: a missing or
                                     // non-array "TimeLines" passes nullopt, while [] passes an
                                     // empty vector.
                                     if (list == p.end() || !list->is_array()) {
                                       c->ListTreeCommands(std::nullopt);
                                       return c;
                                     }
                                     std::vector<int> positions;
                                     // An entry that is no integer becomes -1 instead of being
                                     // dropped, so later entries keep their places: [0, "x", 2]
                                     // gives 0, -1, 2.
                                     for (const Json& entry : *list)
                                       positions.push_back(entry.is_number_integer() ? entry.get<int>() : -1);
                                     // Called after the plain fields are read, as in the branch
                                     // above, so the controller already has its length and loop
                                     // settings.
                                     c->ListTreeCommands(std::move(positions));
                                     return c;
                                   });
}

// Makers for the commands that animate, move and turn the actors, change their material or play
// sound. A new field needs a line here as well as in its class, or the value in the file is
// ignored.
void RegisterActorCommands() {
  RegisterCommand<OrvoCmtAnimation>("OrvoCmtAnimation", [](OrvoCmtAnimation& c, const Json& p) {
    ReadEnum(p, "m_Anim", kAnimTypeCount, c.m_Anim);
    ReadValue(p, "FadeToNone", c.FadeToNone);
    ReadValue(p, "PlayForTarget", c.PlayForTarget);
  });
  // Has no fields of its own; the empty reader still gives it Start and End from RegisterCommand.
  RegisterCommand<OrvoCmtPauseAnimation>("OrvoCmtPauseAnimation", [](OrvoCmtPauseAnimation&, const Json&) {});
  RegisterCommand<OrvoCmtMove>("OrvoCmtMove", [](OrvoCmtMove& c, const Json& p) {
    // Literal counts such as this 4 aren't tied to the enumeration by the compiler. If it gains a
    // value without a change here, the new number is logged and the default kept.
    ReadEnum(p, "PosType", 4, c.PosType);
    c.OffsetPos = engine::json::Vec3(p, "OffsetPos", c.OffsetPos);
    ReadValue(p, "Acceleration", c.Acceleration);
  });
  RegisterCommand<OrvoCmtReturn>("OrvoCmtReturn",
                                 [](OrvoCmtReturn& c, const Json& p) { ReadValue(p, "Acceleration", c.Acceleration); });
  RegisterCommand<OrvoCmtRotate>("OrvoCmtRotate", [](OrvoCmtRotate& c, const Json& p) {
    ReadValue(p, "RotateSpeed", c.RotateSpeed);
    ReadValue(p, "Acceleration", c.Acceleration);
  });
  RegisterCommand<OrvoCmtTurnTo>("OrvoCmtTurnTo", [](OrvoCmtTurnTo& c, const Json& p) {
    ReadValue(p, "FirstTime", c.FirstTime);
    ReadValue(p, "ThirdTime", c.ThirdTime);
  });
  RegisterCommand<OrvoCmtEvolutionMaterial>("OrvoCmtEvolutionMaterial", [](OrvoCmtEvolutionMaterial& c, const Json& p) {
    ReadEnum(p, "m_eTarget", 2, c.m_eTarget);
    ReadValue(p, "ShaderProperty", c.ShaderProperty);
    ReadValue(p, "StartValue", c.StartValue);
    ReadValue(p, "EndValue", c.EndValue);
    ReadValue(p, "FirstTime", c.FirstTime);
    ReadValue(p, "ThirdTime", c.ThirdTime);
  });
  RegisterCommand<OrvoCmtAudio>("OrvoCmtAudio", [](OrvoCmtAudio& c, const Json& p) {
    ReadEnum(p, "PosType", 2, c.PosType);
    // The file holds a sound's name, and the command receives what the audio loader returns for
    // it. Without a string, Audio keeps its default.
    if (auto it = p.find("Audio"); it != p.end() && it->is_string())
      c.Audio = AudioAssets::Get().LoadSE(it->get<std::string>());
    // Voice and RandomVoice accept the same range, 0 to 15, and are read independently, so a file
    // may set both.
    ReadEnum(p, "Voice", 16, c.Voice);
    ReadEnum(p, "RandomVoice", 16, c.RandomVoice);
    ReadValue(p, "IsLoop", c.IsLoop);
    ReadEnum(p, "TimeScaleState", 2, c.TimeScaleState);
  });
}

// Makers for the commands that show a prefab. ReadPrefab takes an EffectCommand, so a command type
// has to derive from it to be registered with that helper.
void RegisterEffectCommands() {
  RegisterCommand<OrvoCmtEffectOnNode>("OrvoCmtEffectOnNode", [](OrvoCmtEffectOnNode& c, const Json& p) {
    ReadPrefab(p, c);
    ReadEnum(p, "EffectTarget", 2, c.EffectTarget);
    // The same node count bounds SelfNode and TargetNode below and the camera rotation's
    // EffectNode, so raising the constant widens the accepted range in these places together.
    ReadEnum(p, "EffectNode", kRootTypeCount, c.EffectNode);
    ReadValue(p, "IsFollow", c.IsFollow);
    ReadValue(p, "IsResetRot", c.IsResetRot);
    ReadValue(p, "DelayReleaseTime", c.DelayReleaseTime);
  });
  RegisterCommand<OrvoCmtEffectOnPos>("OrvoCmtEffectOnPos", [](OrvoCmtEffectOnPos& c, const Json& p) {
    ReadPrefab(p, c);
    ReadEnum(p, "PosType", 7, c.PosType);
    ReadValue(p, "DelayReleaseTime", c.DelayReleaseTime);
    ReadValue(p, "IsScale", c.IsScale);
  });
  RegisterCommand<OrvoCmtTrack>("OrvoCmtTrack", [](OrvoCmtTrack& c, const Json& p) {
    ReadEnum(p, "Mode", 5, c.Mode);
    ReadPrefab(p, c);
    ReadEnum(p, "SelfNode", kRootTypeCount, c.SelfNode);
    ReadEnum(p, "TargetNode", kRootTypeCount, c.TargetNode);
    ReadValue(p, "DelayReleaseTime", c.DelayReleaseTime);
    ReadValue(p, "Acceleration", c.Acceleration);
  });
  // Takes a prefab and the time window, nothing else.
  RegisterCommand<OrvoCmtUIEffect>("OrvoCmtUIEffect", [](OrvoCmtUIEffect& c, const Json& p) { ReadPrefab(p, c); });
}

// Reads one nested view object. If the key is missing or isn't an object, the result is a view of
// zeros, not the camera's own defaults; a partial object such as {"vectorSmooth": 0.5} likewise
// keeps zeros for the rest. BattleCamera::CameraLook later raises a rotation smoothing of zero to
// 0.01.
offset_cfg ReadView(const Json& p, const char* key) {
  offset_cfg view;
  auto it = p.find(key);
  if (it == p.end() || !it->is_object()) return view;
  view.vectorOffset = engine::json::Vec3(*it, "vectorOffset", view.vectorOffset);
  view.rotationOffset = engine::json::Vec3(*it, "rotationOffset", view.rotationOffset);
  ReadValue(*it, "vectorSmooth", view.vectorSmooth);
  ReadValue(*it, "rotationSmooth", view.rotationSmooth);
  return view;
}

void RegisterCameras() {
  engine::ComponentTypes::Register("BattleCamera", [](engine::GameObject& o, const Json& p) -> engine::Component* {
    auto* c = o.AddComponent<BattleCamera>();
    c->TrivvetDefaultOffset_ = ReadView(p, "TrivvetDefaultOffset_");
    c->TrivvetEvolutionOffset_ = ReadView(p, "TrivvetEvolutionOffset_");
    c->PlayerTargetOffset = engine::json::Vec3(p, "PlayerTargetOffset", c->PlayerTargetOffset);
    // These are starting values: CameraLook overwrites both smoothings with those of the view it
    // picks.
    ReadValue(p, "cameraPositionSmoothing", c->cameraPositionSmoothing);
    ReadValue(p, "cameraRotationSmoothing", c->cameraRotationSmoothing);
    return c;
  });
  engine::ComponentTypes::Register("CamCfg", [](engine::GameObject& o, const Json& p) -> engine::Component* {
    auto* c = o.AddComponent<CamCfg>();
    // Here the class defaults survive missing keys, so a CamCfg without smoothing values uses 0.6
    // and 8, where ReadView would give zeros.
    c->offset_config = engine::json::Vec3(p, "offset_config", c->offset_config);
    ReadValue(p, "vectorSmooth", c->vectorSmooth);
    ReadValue(p, "rotationSmooth", c->rotationSmooth);
    return c;
  });
  engine::ComponentTypes::Register("TouchCamera", [](engine::GameObject& o, const Json& p) -> engine::Component* {
    auto* c = o.AddComponent<TouchCamera>();
    // Pairs each key with the address of its member so that one loop reads them. The first entry
    // fixes the pair's type, so the listed fields must share one type. Keys are matched letter for
    // letter, including "MobileZoomSeepd"; correcting the spelling here alone would leave that
    // value unread in existing files.
    for (auto [key, field] : {std::pair{"RotateSpeed", &c->RotateSpeed},
                              {"ZoomSpeed", &c->ZoomSpeed},
                              {"MobileZoomSeepd", &c->MobileZoomSeepd},
                              {"RotateYMin", &c->RotateYMin},
                              {"RotateYMax", &c->RotateYMax},
                              {"DistanceMin", &c->DistanceMin},
                              {"DistanceMax", &c->DistanceMax}})
      ReadValue(p, key, *field);
    return c;
  });
}

// Makers for the camera commands. Times and distances are stored as read, with no check here that
// FirstTime and ThirdTime fit between Start and End.
void RegisterCameraCommands() {
  RegisterCommand<OrvoCmtCameraAnim>("OrvoCmtCameraAnim", [](OrvoCmtCameraAnim& c, const Json& p) {
    ReadEnum(p, "StartPos", 5, c.StartPos);
    // The clip is described inside the scene file itself and built from that JSON, not loaded by
    // name. Without the key the member keeps its default.
    if (auto it = p.find("m_kAnimClip"); it != p.end()) c.m_kAnimClip = engine::ClipFromDescription(*it);
    ReadValue(p, "MirrorCamera", c.MirrorCamera);
    ReadValue(p, "FirstTime", c.FirstTime);
    ReadValue(p, "ThirdTime", c.ThirdTime);
  });
  RegisterCommand<OrvoCmtCameraFocus>("OrvoCmtCameraFocus", [](OrvoCmtCameraFocus& c, const Json& p) {
    ReadValue(p, "FirstTime", c.FirstTime);
    ReadValue(p, "ThirdTime", c.ThirdTime);
    ReadEnum(p, "TargetPos", 4, c.TargetPos);
  });
  RegisterCommand<OrvoCmtCameraNearFar>("OrvoCmtCameraNearFar", [](OrvoCmtCameraNearFar& c, const Json& p) {
    ReadValue(p, "OffsetY", c.OffsetY);
    ReadValue(p, "FirstTime", c.FirstTime);
    ReadValue(p, "ThirdTime", c.ThirdTime);
    ReadValue(p, "Distance", c.Distance);
  });
  RegisterCommand<OrvoCmtCameraRotate>("OrvoCmtCameraRotate", [](OrvoCmtCameraRotate& c, const Json& p) {
    ReadEnum(p, "RotateType", 3, c.RotateType);
    ReadValue(p, "FirstTime", c.FirstTime);
    ReadValue(p, "ThirdTime", c.ThirdTime);
    // The keys in this maker differ from the member names: "Rotate" fills m_kRotate,
    // "RotationAxis" fills m_eRotationAxis and "EffectNode" fills m_eEffectNode. Members can be
    // renamed freely, but the keys are part of the file format.
    c.m_kRotate = engine::json::Vec3(p, "Rotate", c.m_kRotate);
    ReadEnum(p, "RotationAxis", 3, c.m_eRotationAxis);
    ReadEnum(p, "EffectNode", kRootTypeCount, c.m_eEffectNode);
  });
  // Registered with an empty reader, since its time window is its whole configuration.
  RegisterCommand<OrvoCmtCameraFollow>("OrvoCmtCameraFollow", [](OrvoCmtCameraFollow&, const Json&) {});
  RegisterCommand<OrvoCmtCameraScale>("OrvoCmtCameraScale", [](OrvoCmtCameraScale& c, const Json& p) {
    ReadValue(p, "Fov", c.Fov);
    ReadValue(p, "FirstMotionDuration", c.FirstMotionDuration);
    ReadValue(p, "LastMotionDuration", c.LastMotionDuration);
  });
  RegisterCommand<OrvoCmtCameraShake>("OrvoCmtCameraShake", [](OrvoCmtCameraShake& c, const Json& p) {
    ReadEnum(p, "ShakeType", 3, c.ShakeType);
    ReadValue(p, "Amplitude", c.Amplitude);
    ReadValue(p, "Frequency", c.Frequency);
    ReadValue(p, "Acceleration", c.Acceleration);
  });
}

void RegisterSceneCommands() {
  RegisterCommand<OrvoCmtHideScene>("OrvoCmtHideScene",
                                    [](OrvoCmtHideScene& c, const Json& p) { ReadValue(p, "FadeTime", c.FadeTime); });
  // Accepts the stored numbers 0 to 7; another number is logged and the class default stays.
  RegisterCommand<OrvoCmtHideTrivvets>(
      "OrvoCmtHideTrivvets", [](OrvoCmtHideTrivvets& c, const Json& p) { ReadEnum(p, "HideType", 8, c.HideType); });
  RegisterCommand<OrvoCmtTimeScale>("OrvoCmtTimeScale", [](OrvoCmtTimeScale& c, const Json& p) {
    ReadValue(p, "TimeScaleRate", c.TimeScaleRate);
    ReadValue(p, "FirstTime", c.FirstTime);
    ReadValue(p, "ThirdTime", c.ThirdTime);
  });
}

}  // namespace

// Must run before a scene file that names these types is read. It stores makers and creates no
// component itself, so it needs no scene, and prefabs or sounds are not touched until a maker is
// called.
void RegisterBattleComponentTypes() {
  RegisterSceneCommands();
  RegisterCameraCommands();
  RegisterCameras();
  RegisterController();
  RegisterActorCommands();
  RegisterEffectCommands();
  RegisterHudComponentTypes();
  engine::ComponentTypes::Register("EvolutionMaterial", [](engine::GameObject& o, const Json& p) -> engine::Component* {
    auto* c = o.AddComponent<EvolutionMaterial>();
    // Without an "Evolution" entry the member keeps its default; unlike Normal, it has no fallback
    // to the mesh.
    if (auto it = p.find("Evolution"); it != p.end()) c->Evolution = engine::MaterialFromDescription(*it);
    // Read before the fallback below, so a described material wins over the mesh's own. The
    // fallback sees just the components already on the object, so the skinned mesh renderer and
    // its materials must be there when this maker runs. With no such mesh, or one without
    // materials, Normal stays empty.
    if (auto it = p.find("Normal"); it != p.end()) c->Normal = engine::MaterialFromDescription(*it);
    // By default the normal look is the mesh's own material.
    if (!c->Normal)
      if (auto* mesh = o.GetComponent<engine::SkinnedMeshRenderer>(); mesh && !mesh->materials.empty())
        c->Normal = mesh->materials.front();
    return c;
  });
}
