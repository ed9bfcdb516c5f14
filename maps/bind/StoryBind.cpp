/*
 * Registers the dialogue, typewriter and tutorial classes with Lua. Dialogue covers the manager,
 * its step infos and the actions that fire events; the tutorial part covers the helper, the arrow
 * trail and the turning pointer. Where C++ has several functions of one name, Overload lists them,
 * and the count or type of the script's arguments decides. Components are registered without a
 * constructor, so scripts obtain them from the engine or from a getter such as GetInst.
 */
#include "maps/bind/StoryBind.h"

#include "engine/script/Bind.h"
#include "frame/LuaHelper.h"
#include "maps/DialogueAction.h"
#include "maps/DialogueMgr.h"
#include "maps/DramaWordPlay.h"
#include "maps/TutorialHelper.h"
#include "maps/TutorialNav.h"
#include "engine/canvas/RectTransform.h"

#include <memory>

using engine::script::Class;
using engine::script::Enum;
using engine::script::Overload;

namespace {

void BindDialogue(lua_State* L) {
  using E = DialogueMgr::eEventType;
  // Clear is a static function in C++ but is bound as a method, so scripts call it on the manager,
  // and the lambda drops that object. FireEvent takes its condition as a plain integer.
  Class<DialogueMgr, engine::Component>(L, "DialogueMgr")
      .Static("GetInst", &DialogueMgr::GetInst)
      .Method("PlayStage", &DialogueMgr::PlayStage)
      .Method("OnReset", &DialogueMgr::OnReset)
      .Method("ClearStage", &DialogueMgr::ClearStage)
      .Method(
          "Clear", +[](DialogueMgr&) { DialogueMgr::Clear(); })
      .Property("StageId", &DialogueMgr::StageId)
      .Method("GetCurStepActionCount", &DialogueMgr::GetCurStepActionCount)
      .Method(
          "FireEvent", +[](DialogueMgr& m, int condition, int para) { m.FireEvent(condition, para); });
  // The closing argument places this enum inside DialogueMgr, so scripts write
  // DialogueMgr.eEventType.ET_DESTROY. eConditionType below names no owner and stands on its own.
  Enum<E>(L, "eEventType",
          {{"ET_DESTROY", E::ET_DESTROY},
           {"ET_GO_NEXT_STEP", E::ET_GO_NEXT_STEP},
           {"ET_CLOSE_STAGE", E::ET_CLOSE_STAGE},
           {"ET_GO_NEXT_STAGE", E::ET_GO_NEXT_STAGE},
           {"ET_NUM", E::ET_NUM}},
          "DialogueMgr");
  using C = eConditionType;
  Enum<C>(L, "eConditionType",
          {{"CT_NONE", C::CT_NONE},
           {"CT_BATTLE_BEGIN", C::CT_BATTLE_BEGIN},
           {"CT_BATTLE_END", C::CT_BATTLE_END},
           {"CT_BATTLE_NUM", C::CT_BATTLE_NUM},
           {"CT_BATTLE_END_RETURN_TOWN", C::CT_BATTLE_END_RETURN_TOWN},
           {"CT_COUNT", C::CT_COUNT}});

  // Step infos scripts make are shared with whoever keeps them.
  Class<DStepInfo>(L, "DStepInfo")
      .Constructor(+[] { return std::make_shared<DStepInfo>(); })
      .Field("stage_id", &DStepInfo::stage_id)
      .Field("step_index", &DStepInfo::step_index)
      .Field("step_id", &DStepInfo::step_id);

  // The forms of DialogueFireEvent differ in count, and the delay comes first, not last. (2, 7)
  // fires type 2 with parameter 7, while (0.5, 2, 7) fires the same after a delay of 0.5. Adding a
  // delay therefore shifts the other arguments by one place.
  Class<DialogueAction, engine::Component>(L, "DialogueAction")
      .Field("LuaScriptName", &DialogueAction::LuaScriptName)
      .Property("DStageID", &DialogueAction::DStageID)
      .Property("DStepID", &DialogueAction::DStepID)
      .Property("DoNotOperating", &DialogueAction::DoNotOperating)
      .Method("GetStepInfo", &DialogueAction::GetStepInfo)
      .Method("DialogueFireEvent",
              Overload(
                  +[](DialogueAction& a, int type) { a.DialogueFireEvent(type); },
                  +[](DialogueAction& a, int type, int para) { a.DialogueFireEvent(type, para); },
                  +[](DialogueAction& a, float delay, int type, int para) { a.DialogueFireEvent(delay, type, para); }))
      .Method("DelayCallLuaFunction", &DialogueAction::DelayCallLuaFunction);

  // The facade's getter is the manager's own GetInst under another name.
  Class<Lumbra::LuaHelper>(L, "LuaHelper", "Lumbra").Static("GetDialogueMgr", &DialogueMgr::GetInst);
}

void BindTypewriter(lua_State* L) {
  Class<DramaWordPlay, engine::Component>(L, "DramaWordPlay")
      .Field("speed", &DramaWordPlay::speed)
      .Field("onPlayFinishedLua", &DramaWordPlay::onPlayFinishedLua)
      .Field("CallFinishedTime", &DramaWordPlay::CallFinishedTime)
      .Method("PlayDrama", &DramaWordPlay::PlayDrama)
      .Method("ShowAllText", &DramaWordPlay::ShowAllText);
}

void BindTutorial(lua_State* L) {
  // The names are written out by hand, so a side added to ElementSide must be added here before
  // scripts can use it.
  Enum<ElementSide>(L, "ElementSide",
                    {{"Top", ElementSide::Top},
                     {"RightTop", ElementSide::RightTop},
                     {"Right", ElementSide::Right},
                     {"RightBottom", ElementSide::RightBottom},
                     {"Bottom", ElementSide::Bottom},
                     {"LeftBottom", ElementSide::LeftBottom},
                     {"Left", ElementSide::Left},
                     {"LeftTop", ElementSide::LeftTop}});
  // The three actions are fields, so a script assigns its function to them, and assigning another
  // replaces the first.
  Class<TutorialHelper, engine::Component>(L, "TutorialHelper")
      .Field("FindAction", &TutorialHelper::FindAction)
      .Field("AnyClickAction", &TutorialHelper::AnyClickAction)
      .Field("EventAction", &TutorialHelper::EventAction)
      .Method("FindGameObject", &TutorialHelper::FindGameObject)
      // The UI rectangle, or the scene object that carries it.
      .Method("SetTarget", Overload(
                               +[](TutorialHelper& h, engine::GameObject* target, bool hollowEvent) {
                                 // A null object is passed on as a null rectangle and not
                                 // dereferenced. Otherwise the object's RectTransform is looked
                                 // up, so both forms reach the same C++ function.
                                 h.SetTarget(target ? target->GetComponent<engine::RectTransform>() : nullptr,
                                             hollowEvent);
                               },
                               +[](TutorialHelper& h, engine::RectTransform* target, bool hollowEvent) {
                                 h.SetTarget(target, hollowEvent);
                               }))
      .Method("ArrowFollow", &TutorialHelper::ArrowFollow)
      .Method("ReleaseFollow", &TutorialHelper::ReleaseFollow)
      .Method("ForwardEvent", &TutorialHelper::ForwardEvent)
      .Method("CoypBatch", &TutorialHelper::CoypBatch)
      .Method("Wait", &TutorialHelper::Wait);
  // Reading Instance looks like a plain lookup but creates the object when there is none.
  // SetTarget chooses by the type of its second argument, an object or a path string. Distance
  // sets how many cells a stretch gets: at 1.5 a segment 5 long has floor(5 / 1.5) = 3, and at 10
  // it still has one. ArrowHeight 0 is a real height, so a script must set a negative value to
  // return to the path's own heights.
  Class<TutorialNav, engine::Component>(L, "TutorialNav")
      .StaticProperty("Instance", &TutorialNav::Instance)
      .Field("_target", &TutorialNav::_target)
      .Field("Distance", &TutorialNav::Distance)
      .Field("ArrowHeight", &TutorialNav::ArrowHeight)
      .Method(
          "SetTarget",
          Overload(
              +[](TutorialNav& n, const std::string& cell, engine::GameObject* target) { n.SetTarget(cell, target); },
              +[](TutorialNav& n, const std::string& cell, const std::string& path) { n.SetTarget(cell, path); }))
      .Method("Hide", &TutorialNav::Hide);
  // LookAt takes a path, while Target holds the object itself. Following is not registered, so a
  // script has to remember for itself whether it started the turning.
  Class<TutorialLookAt, engine::Component>(L, "TutorialLookAt")
      .Field("Target", &TutorialLookAt::Target)
      .Method("LookAt", &TutorialLookAt::LookAt)
      .Method("StopLookAt", &TutorialLookAt::StopLookAt)
      .Method("ResetTransform", &TutorialLookAt::ResetTransform);
}

}  // namespace

void BindStory(lua_State* L) {
  BindDialogue(L);
  BindTypewriter(L);
  BindTutorial(L);
}
