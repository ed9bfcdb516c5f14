/*
 * Registers the widget and display components with a Lua state, so that scripts can reach them by
 * name. BindWidgets is the entry point: it registers the timer, pointer, long-press and drop-down
 * types, then hands the same state to BindDisplays for the remaining four. Each type gets one
 * chain that pairs script-side names with C++ member pointers or small adapter functions. Nothing
 * is kept here between calls; the results go into the state passed in.
 */
#include "ui/bind/WidgetsBind.h"

#include "engine/script/Bind.h"
#include "frame/LongPressEventTrigger.h"
#include "ui/CountDownTimer.h"
#include "ui/DropDownHelper.h"
#include "ui/SmallWidgets.h"
#include "ui/UIAutoScrollText.h"
#include "ui/UIDisplayOneByOne.h"
#include "ui/UIReplaceDisplayItem.h"
#include "ui/UI_Item_Container.h"
#include "ui/bind/EventProperty.h"
#include "ui/bind/PointerEventValues.h"

using engine::script::Class;

namespace {

// Has internal linkage, so these four types reach a Lua state only through the call in
// BindWidgets.
void BindDisplays(lua_State* L) {
  using O = UIDisplayOneByOne;
  Class<O, engine::Component>(L, "UIDisplayOneByOne")
      .Method("ShowOne", &O::ShowOne)
      .Method("Recycle", &O::Recycle)
      .Field("Prefab", &O::Prefab)
      .Field("MiniInterval", &O::MiniInterval)
      .Field("AutoRecycleTime", &O::AutoRecycleTime)
      .Field("OnShowItem", &O::OnShowItem);
  using R = UIReplaceDisplayItem;
  Class<R, engine::Component>(L, "UIReplaceDisplayItem")
      .Method("AddOne", &R::AddOne)
      .Method("ForceHide", &R::ForceHide)
      .Field("MaxCount", &R::MaxCount)
      .Field("RemainSeconds", &R::RemainSeconds)
      .Field("MinSeconds", &R::MinSeconds)
      .Field("Prefab", &R::Prefab)
      .Field("OnShowNext", &R::OnShowNext)
      .Field("OnHide", &R::OnHide);
  using S = UIAutoScrollText;
  Class<S, engine::Component>(L, "UIAutoScrollText")
      .Method("AddText", &S::AddText)
      .Method("DoSomething", &S::DoSomething);
  using I = UI_Item_Container;
  // The quoted names are what scripts look up, and the compiler does not compare them with the C++
  // members. Renaming a member therefore needs no change to its string, while changing a string,
  // even its odd spelling, breaks scripts that use it.
  Class<I, engine::Component>(L, "UI_Item_Container")
      .Method("setContent", &I::setContent)
      .Method("onChoosed", &I::onChoosed)
      .Method("unChoosed", &I::unChoosed)
      .Method("changeContent", &I::changeContent);
}

}  // namespace

void BindWidgets(lua_State* L) {
  using C = CountDownTimer;
  Class<C, engine::Component>(L, "CountDownTimer")
      .Method("StartTimer", &C::StartTimer)
      .Method("SetTime", &C::SetTime)
      .Method("GetSavedTime", &C::GetSavedTime)
      .Method("PauseTimer", &C::PauseTimer)
      .Method("SetSelf", &C::SetSelf)
      .Field("OnTimerFinished", &C::OnTimerFinished)
      .Field("OnTimerProgressUpdated", &C::OnTimerProgressUpdated);
  using P = PointerTrigger;
  // Scripts read and replace OnClick as one function.
  Class<P, engine::Component>(L, "PointerTrigger")
      .Field("OnClick", &P::ScriptOnClick)
      .Method(
          "OnPointerClick", +[](P& p, engine::PointerEventData e) { p.OnPointerClick(e); });
  using T = LongPressEventTrigger;
  // The four events go through EventProperty get/set pairs rather than plain fields. The member
  // pointer is a template argument, so OnDown and OnUp, for example, get separate accessor
  // functions with no runtime lookup. The pointer handlers are wrapped in lambdas that take the
  // event data by value; the leading + turns each into a plain function pointer, which works only
  // while the lambda captures nothing.
  Class<T, engine::Component>(L, "LongPressEventTrigger")
      .Field("TimeInterval", &T::TimeInterval)
      .Field("TimeDelay", &T::TimeDelay)
      .Field("IsRepeat", &T::IsRepeat)
      .Property("OnDown", &EventProperty<T, &T::OnDown>::Get, &EventProperty<T, &T::OnDown>::Set)
      .Property("OnLongPress", &EventProperty<T, &T::OnLongPress>::Get, &EventProperty<T, &T::OnLongPress>::Set)
      .Property("OnPress", &EventProperty<T, &T::OnPress>::Get, &EventProperty<T, &T::OnPress>::Set)
      .Property("OnUp", &EventProperty<T, &T::OnUp>::Get, &EventProperty<T, &T::OnUp>::Set)
      .Method(
          "OnPointerDown", +[](T& t, engine::PointerEventData e) { t.OnPointerDown(e); })
      .Method(
          "OnPointerUp", +[](T& t, engine::PointerEventData e) { t.OnPointerUp(e); })
      .Method(
          "OnPointerExit", +[](T& t, engine::PointerEventData e) { t.OnPointerExit(e); });
  using D = DropDownHelper;
  // OnOptionsChanged is bound directly as a field, unlike the long-press events above.
  Class<D, engine::Component>(L, "DropDownHelper")
      .Method("AddOption", &D::AddOption)
      .Method("GetDropDownValue", &D::GetDropDownValue)
      .Method("SetValue", &D::SetValue)
      .Field("OnOptionsChanged", &D::OnOptionsChanged);
  BindDisplays(L);
}
