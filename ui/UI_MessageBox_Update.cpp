/*
 * Finds the message box's buttons and labels by name and turns clicks into the four stored
 * actions. OnCreate must run before the text and visibility setters, which skip references that
 * are still unset. The actions may be set or replaced later, because ButtonFunc picks the action
 * at the time of the click.
 */
#include "ui/UI_MessageBox_Update.h"

#include "frame/LuaBehaviour.h"
#include "frame/PanelManager.h"
#include "frame/Util.h"

namespace {

// An unset reference is skipped, so a template lacking one object still gets the rest set up.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (text) text->SetText(value);
}

}  // namespace

void UI_MessageBox_Update::OnCreate() {
  engine::GameObject& box = GetGameObject();
  auto object = [&](const char* name) {
    return engine::Ref<engine::GameObject>(Lumbra::Util::FindInChildren(&box, name));
  };
  auto text = [&](const char* name) {
    engine::GameObject* o = Lumbra::Util::FindInChildren(&box, name);
    return engine::Ref<engine::Text>(o ? o->GetComponent<engine::Text>() : nullptr);
  };
  btn_bg = object("btn_bg");
  btn_close = object("btn_close");
  btn_ok = object("btn_ok");
  btn_cancel = object("btn_cancel");
  image_btn_icon_obj = object("image_btn_icon_obj");
  text_title_obj = object("text_title_obj");
  text_btn_ok = text("text_btn_ok");
  text_btn_cancel = text("text_btn_cancel");
  text_title = text("text_title");
  text_content = text("text_content");

  // SetBtnShowState does not cover the close button, so it stays hidden unless other code shows
  // it.
  SetActive(btn_close, false);
  SetActive(text_title_obj, false);
  LuaBehaviour* behaviour = box.GetComponent<LuaBehaviour>();
  if (!behaviour) behaviour = box.AddComponent<LuaBehaviour>();
  // The handlers hold a Ref, not a bare `this`: a click that arrives after the component is gone
  // does nothing.
  engine::Ref<UI_MessageBox_Update> self(this);
  // One handler serves the four buttons, and ButtonFunc tells them apart by object. A button that
  // was not found gets no handler.
  for (const auto* button : {&btn_ok, &btn_cancel, &btn_close, &btn_bg})
    if (*button)
      behaviour->AddClick(button->Get(), [self](engine::GameObject* go) {
        if (self) self->ButtonFunc(go);
      });
}

void UI_MessageBox_Update::SetTitleText(const std::string& text) { SetText(text_title, text); }
void UI_MessageBox_Update::SetContentText(const std::string& text) { SetText(text_content, text); }
void UI_MessageBox_Update::SetOkButtonText(const std::string& text) { SetText(text_btn_ok, text); }
void UI_MessageBox_Update::SetCancelButtonText(const std::string& text) { SetText(text_btn_cancel, text); }

void UI_MessageBox_Update::SetOkBtnIconShowState(bool show) {
  if (image_btn_icon_obj && image_btn_icon_obj->ActiveSelf() != show) image_btn_icon_obj->SetActive(show);
}

void UI_MessageBox_Update::SetBtnShowState(bool _bIsShowOk, bool _bIsShowCancel, bool _bIsShowBG) {
  SetActive(btn_ok, _bIsShowOk);
  SetActive(btn_cancel, _bIsShowCancel);
  SetActive(btn_bg, _bIsShowBG);
}

void UI_MessageBox_Update::CloseUI() { PanelManager::ClosePanelUI(&GetGameObject(), true); }

void UI_MessageBox_Update::ButtonFunc(engine::GameObject* go) {
  // Needed before the comparisons: the Get() of a missing button is null too, so a null `go` would
  // match it and run its action.
  if (!go) return;
  // Copied first: an action may close this box or show another one.
  UIAction action;
  if (go == btn_ok.Get()) action = m_ActionOk;
  else if (go == btn_cancel.Get()) action = m_ActionCancel;
  else if (go == btn_close.Get()) action = m_ActionClose;
  else if (go == btn_bg.Get()) action = m_ActionBG;
  if (action) action();
}
