#pragma once

#include "engine/canvas/Text.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <functional>
#include <string>

using UIAction = std::function<void()>;

// The component of the shared message box's template: its buttons, labels and texts, and the four actions
// its buttons call. The buttons never close the box themselves.
class UI_MessageBox_Update : public engine::Component {
 public:
  // The creation step, run once the template's objects exist: finds the references among the box's objects
  // by their field names ("btn_ok", "text_content", ...), hides the close button and the title line and
  // wires the four buttons to ButtonFunc (with the button sound). Missing objects are left unset.
  void OnCreate();

  void SetTitleText(const std::string& text);
  void SetContentText(const std::string& text);
  void SetOkButtonText(const std::string& text);
  void SetCancelButtonText(const std::string& text);
  // Changes the icon only when its state differs.
  void SetOkBtnIconShowState(bool show);
  void SetButtonOkFunc(UIAction action) { m_ActionOk = std::move(action); }
  void SetButtonCancelFunc(UIAction action) { m_ActionCancel = std::move(action); }
  void SetButtonCloseFunc(UIAction action) { m_ActionClose = std::move(action); }
  void SetButtonBGFunc(UIAction action) { m_ActionBG = std::move(action); }
  void SetBtnShowState(bool _bIsShowOk, bool _bIsShowCancel, bool _bIsShowBG);
  // Closes its own panel through the panel manager (forgotten and destroyed, no bundle given back).
  void CloseUI();
  // The click of one of the four buttons: its action, when set; any other object does nothing.
  void ButtonFunc(engine::GameObject* go);

  engine::Ref<engine::GameObject> btn_bg, btn_close, btn_ok, btn_cancel, image_btn_icon_obj, text_title_obj;
  engine::Ref<engine::Text> text_btn_ok, text_btn_cancel, text_title, text_content;

 private:
  UIAction m_ActionOk, m_ActionCancel, m_ActionClose, m_ActionBG;
};
