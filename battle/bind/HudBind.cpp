/*
 * Makes the battle HUD's components usable from Lua: floating texts, following bars, the countdown
 * and the hand cards. BindHud runs two binders, one for the display components and one for the
 * cards that are clicked, dragged or dropped on. Methods and fields are bound by member pointer,
 * while the pointer event handlers go through lambdas that take the event data by value. Scripts
 * fill the bound fields and call the bound methods, so the quoted names must stay in step with the
 * scripts.
 */
#include "battle/bind/HudBind.h"

#include "engine/script/VectorValues.h"

#include "battle/HPBarFollow.h"
#include "battle/HandCard.h"
#include "battle/TextHPValueCtrl.h"
#include "engine/assets/Asset.h"
#include "engine/canvas/RectTransform.h"
#include "engine/script/Bind.h"
#include "ui/bind/PointerEventValues.h"

using engine::PointerEventData;
using engine::script::Class;

namespace {

// Also binds the bars and the countdown, not just the floating texts. The alias T is local to this
// function, so it cannot clash with names used in other binders.
void BindFloatingTexts(lua_State* L) {
  using T = TextHPValueCtrl;
  // The templates are open to scripts but the pools are not. A script must set the templates
  // before it calls SetPoolItemData, which reads them while it creates the pools; a template
  // assigned later has no effect until that method runs again. m_damageOffset is different, as it
  // is read at every hit: after two hits on a fighter, a new offset of (0, 1, 0) puts the third at
  // 2 along y.
  Class<T, engine::Component>(L, "TextHPValueCtrl")
      .Method("SetPoolItemData", &T::SetPoolItemData)
      .Method("ResetDamageOffset", &T::ResetDamageOffset)
      .Method("DisplayTextDamage", &T::DisplayTextDamage)
      .Method("DisplayTextRecover", &T::DisplayTextRecover)
      .Method("DisplayTexCritical", &T::DisplayTexCritical)
      .Method("DisplayTexAbsorb", &T::DisplayTexAbsorb)
      .Method("DisplayTexSkillDescribe", &T::DisplayTexSkillDescribe)
      .Method("DisplayImgDefense", &T::DisplayImgDefense)
      .Method("DisplayTexBuffBenefit", &T::DisplayTexBuffBenefit)
      .Method("DisplayTexBuffHarmful", &T::DisplayTexBuffHarmful)
      .Method("OnDestroy", &T::OnDestroy)
      .Field("m_kTextDamage", &T::m_kTextDamage)
      .Field("m_kTextRecover", &T::m_kTextRecover)
      .Field("m_kTextCritical", &T::m_kTextCritical)
      .Field("m_kTextAbsorb", &T::m_kTextAbsorb)
      .Field("m_kImgDefense", &T::m_kImgDefense)
      .Field("m_kTextSkillDescribe", &T::m_kTextSkillDescribe)
      .Field("m_kTextBuffBenefit", &T::m_kTextBuffBenefit)
      .Field("m_kTextBuffHarmful", &T::m_kTextBuffHarmful)
      .Field("m_kImageBuffIcon", &T::m_kImageBuffIcon)
      .Field("m_BuffRoundMax", &T::m_BuffRoundMax)
      .Field("m_damageOffset", &T::m_damageOffset);
  // Scripts choose the object to follow through FollowGameObject and the height through offsetY,
  // both plain fields, so a write runs no code of the component.
  Class<HPBarFollow, engine::Component>(L, "HPBarFollow")
      .Method("Delete", &HPBarFollow::Delete)
      .Field("FollowGameObject", &HPBarFollow::FollowGameObject)
      .Field("offsetY", &HPBarFollow::offsetY);
  Class<HpBarFollow3DGameObject, engine::Component>(L, "HpBarFollow3DGameObject")
      .Method("SetTransformOffset", &HpBarFollow3DGameObject::SetTransformOffset)
      .Field("offset", &HpBarFollow3DGameObject::offset);
  // m_currentTime and m_countNumber can be written directly as well as through SetStartTime; a
  // direct write skips whatever that method does besides.
  Class<BattleCountDown, engine::Component>(L, "BattleCountDown")
      .Method("SetStartTime", &BattleCountDown::SetStartTime)
      .Field("m_currentTime", &BattleCountDown::m_currentTime)
      .Field("m_countNumber", &BattleCountDown::m_countNumber);
}

// Each alias stands for one card class and is used for the bindings right below it, so a block
// copied for a new class must change its alias as well.
void BindCards(lua_State* L) {
  using C = ClickHandCard;
  // Click, enter and exit each have a function field with two parameter fields beside it. Down and
  // up have no such field here, so scripts reach them as methods alone.
  Class<C, engine::Component>(L, "ClickHandCard")
      .Method("OnEnable", &C::OnEnable)
      .Method(
          "OnPointerEnter", +[](C& c, PointerEventData e) { c.OnPointerEnter(e); })
      .Method(
          "OnPointerExit", +[](C& c, PointerEventData e) { c.OnPointerExit(e); })
      .Method(
          "OnPointerDown", +[](C& c, PointerEventData e) { c.OnPointerDown(e); })
      .Method(
          "OnPointerUp", +[](C& c, PointerEventData e) { c.OnPointerUp(e); })
      .Method(
          "OnPointerClick", +[](C& c, PointerEventData e) { c.OnPointerClick(e); })
      .Field("OnPointerClickFun", &C::OnPointerClickFun)
      .Field("OnPointerClickParam1", &C::OnPointerClickParam1)
      .Field("OnPointerClickParam2", &C::OnPointerClickParam2)
      .Field("receivingObject", &C::receivingObject)
      .Field("OnPointerEnterFun", &C::OnPointerEnterFun)
      .Field("OnPointerEnterParam1", &C::OnPointerEnterParam1)
      .Field("OnPointerEnterParam2", &C::OnPointerEnterParam2)
      .Field("OnPointerExitFun", &C::OnPointerExitFun)
      .Field("OnPointerExitParam1", &C::OnPointerExitParam1)
      .Field("OnPointerExitParam2", &C::OnPointerExitParam2);
  using D = DragHandCard;
  // The drag handlers are bound like the click ones: the lambda gets its own copy of the event and
  // passes that on, so a handler that changes the event changes the copy.
  Class<D, engine::Component>(L, "DragHandCard")
      .Method(
          "OnPointerDown", +[](D& d, PointerEventData e) { d.OnPointerDown(e); })
      .Method(
          "OnPointerUp", +[](D& d, PointerEventData e) { d.OnPointerUp(e); })
      .Method(
          "OnBeginDrag", +[](D& d, PointerEventData e) { d.OnBeginDrag(e); })
      .Method(
          "OnDrag", +[](D& d, PointerEventData e) { d.OnDrag(e); })
      .Method(
          "OnEndDrag", +[](D& d, PointerEventData e) { d.OnEndDrag(e); })
      // The UI rectangle, or the scene object that carries it.
      .Method("SetParent", engine::script::Overload(
                               +[](D& d, engine::GameObject* parent) {
                                 // A null object is passed on as a null rectangle instead of being
                                 // dereferenced, so both forms end in the same C++ SetParent.
                                 d.SetParent(parent ? parent->GetComponent<engine::RectTransform>() : nullptr);
                               },
                               +[](D& d, engine::RectTransform* parent) { d.SetParent(parent); }))
      .Field("m_DraggingIcon", &D::m_DraggingIcon)
      .Field("hasScroll", &D::hasScroll)
      .Field("isDragX", &D::isDragX)
      .Field("isDragY", &D::isDragY)
      .Field("minDragOffset", &D::minDragOffset)
      .Field("maxConstraintOffset", &D::maxConstraintOffset)
      .Field("isSelf", &D::isSelf)
      .Field("timeDelay", &D::timeDelay)
      .Field("DragParam", &D::DragParam)
      .Field("DropParam", &D::DropParam)
      .Field("DragBeginFun", &D::DragBeginFun)
      .Field("DragEndFun", &D::DragEndFun)
      .Field("OnDragStay", &D::OnDragStay);
  using P = DropHandCard;
  // The receiving side of a drag. GetDropFun has one parameter field, DropParam, while enter and
  // exit have two each, as on the click card.
  Class<P, engine::Component>(L, "DropHandCard")
      .Method("OnEnable", &P::OnEnable)
      .Method(
          "OnPointerEnter", +[](P& p, PointerEventData e) { p.OnPointerEnter(e); })
      .Method(
          "OnPointerExit", +[](P& p, PointerEventData e) { p.OnPointerExit(e); })
      .Method(
          "OnDrop", +[](P& p, PointerEventData e) { p.OnDrop(e); })
      .Field("receivingObject", &P::receivingObject)
      .Field("GetDropFun", &P::GetDropFun)
      .Field("DropParam", &P::DropParam)
      .Field("OnPointerEnterFun", &P::OnPointerEnterFun)
      .Field("OnPointerEnterParam1", &P::OnPointerEnterParam1)
      .Field("OnPointerEnterParam2", &P::OnPointerEnterParam2)
      .Field("OnPointerExitFun", &P::OnPointerExitFun)
      .Field("OnPointerExitParam1", &P::OnPointerExitParam1)
      .Field("OnPointerExitParam2", &P::OnPointerExitParam2);
}

}  // namespace

// The order of the two calls does not matter to the code here, as neither binder uses a class that
// the other registers. A new HUD component needs its own Class block in one of them, or a new
// binder called from here.
void BindHud(lua_State* L) {
  BindFloatingTexts(L);
  BindCards(L);
}
