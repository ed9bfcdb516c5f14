/*
 * Keeps one message box on screen and remembers the ones it pushed aside. The public show calls
 * pack their arguments into a UI_MessageBox_Info, Show retires the current box, and CreateUI
 * builds a panel and fills it from m_info. CloseUI brings back the top of m_Stack or, when that is
 * empty, destroys the manager, so callers should ask GetInst each time and not keep the pointer.
 * The dedup list lives in the manager, while the stack is static and has to be emptied separately.
 */
#include "ui/UI_MessageBox_Manager.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "frame/PanelManager.h"
#include "services/StringConst.h"
#include "ui/OverlayPanel.h"
#include "ui/UIConst.h"

#include <algorithm>

std::unique_ptr<UI_MessageBox_Manager> UI_MessageBox_Manager::m_instance;
std::stack<UI_MessageBox_Info> UI_MessageBox_Manager::m_Stack;

namespace {

constexpr int kOkTextId = 106;
constexpr int kCancelTextId = 107;

// An empty label falls back to the launcher text, and to an empty string when that id has no text.
std::string LabelOr(const std::string& label, int launcherTextId) {
  return label.empty() ? StringConst::GetText(launcherTextId).value_or("") : label;
}

// Wraps a caller's action so a null one does nothing.
UIAction Forward(UIAction action) {
  return [action = std::move(action)] {
    if (action) action();
  };
}

}  // namespace

UI_MessageBox_Manager* UI_MessageBox_Manager::GetInst(engine::GameObject*) {
  [[maybe_unused]] static const bool reset = engine::ProcessState::OnReset([] { m_instance.reset(); });
  if (!m_instance) m_instance.reset(new UI_MessageBox_Manager());
  return m_instance.get();
}

engine::GameObject* UI_MessageBox_Manager::ShownBoxObject() {
  if (!m_instance || !m_instance->m_UI_MessageBox) return nullptr;
  return &m_instance->m_UI_MessageBox->GetGameObject();
}

// The key of the dedup list. The unsigned product wraps modulo 2^32, and an empty text gives the
// starting value 2166136261.
uint32_t UI_MessageBox_Manager::Hash(const std::string& text) {
  uint32_t hash = 2166136261u;  // 32-bit FNV-1a
  for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
  return hash;
}

bool UI_MessageBox_Manager::ShowMessageBox_OKCancel(const std::string& _sTitle, const std::string& _sDesc,
                                                    UIAction _kOkFunc, UIAction _kCancelFunc, UIAction _kCloseFunc,
                                                    UIAction _kBGFunc, bool _bIsShowCancal,
                                                    const std::string& _sOkBtnText, const std::string& _sCancelBtnText,
                                                    bool _bIsShowOkBtnIcon, bool needUnique, bool isPush) {
  // The description alone decides: the same text under another title is still a duplicate. A
  // unique message that is not pushed is neither checked nor listed.
  if (needUnique && isPush) {
    uint32_t hash = Hash(_sDesc);
    if (std::find(UID_List.begin(), UID_List.end(), hash) != UID_List.end()) return false;
    UID_List.push_back(hash);
  }
  Show(UI_MessageBox_Info(_sTitle, _sDesc, Forward(std::move(_kOkFunc)), Forward(std::move(_kCancelFunc)),
                          Forward(std::move(_kCloseFunc)), Forward(std::move(_kBGFunc)), _bIsShowCancal, _sOkBtnText,
                          _sCancelBtnText, _bIsShowOkBtnIcon, needUnique),
       isPush);
  return true;
}

// For a box coming back from the stack. It skips the dedup check, which would refuse the box
// because of its own hash, recorded when it was first shown.
void UI_MessageBox_Manager::ShowMessageBox_OKCancel(const UI_MessageBox_Info& info) { Show(info, false); }

void UI_MessageBox_Manager::ShowMessageBox_OK(const std::string& _sTitle, const std::string& _sDesc, UIAction _kOkFunc,
                                              const std::string& _sOkBtnText, const std::string& _sCancelBtnText,
                                              bool isShowOkBtnIcon, bool needUnique, bool isPush) {
  ShowMessageBox_OKCancel(_sTitle, _sDesc, std::move(_kOkFunc), nullptr, nullptr, nullptr, false, _sOkBtnText,
                          _sCancelBtnText, isShowOkBtnIcon, needUnique, isPush);
}

void UI_MessageBox_Manager::ShowMessageBox_Tips(const std::string& _sDesc, UIAction _kBGFunc) {
  // A refused duplicate leaves the shown box (another message's) as it is, buttons included.
  if (!ShowMessageBox_OKCancel("", _sDesc, nullptr, nullptr, nullptr, std::move(_kBGFunc), true, "", "", true, true,
                               true))
    return;
  // CreateUI has just shown the OK button, so this must come after it. The box is null when the
  // panel could not be made.
  if (m_UI_MessageBox) m_UI_MessageBox->SetBtnShowState(false, false, true);
}

void UI_MessageBox_Manager::Show(UI_MessageBox_Info info, bool isPush) {
  if (m_UI_MessageBox) {
    // Saved before m_info is overwritten below. With A shown and B pushed, the stack holds A and
    // m_info holds B; without isPush, A is dropped and does not come back.
    if (isPush) m_Stack.push(m_info);
    m_UI_MessageBox->CloseUI();
    m_UI_MessageBox = nullptr;
  }
  m_info = std::move(info);
  CreateUI();
}

void UI_MessageBox_Manager::CreateUI() {
  engine::Ref<UI_MessageBox_Update> created;
  // `created` is captured by reference and read right after the call, so this relies on the
  // callback running before CreatePanel returns. If it does not run, the box stays null and
  // nothing is filled in.
  PanelManager::CreatePanel(
      TemplatePath,
      [&created](engine::GameObject* panel) {
        RaiseOverPanels(*panel, UIConst::MessageBoxSortingOrder);
        auto* box = panel->GetComponent<UI_MessageBox_Update>();
        if (!box) box = panel->AddComponent<UI_MessageBox_Update>();
        // Has to come before the setters below, since it finds the labels and buttons they write
        // to.
        box->OnCreate();
        created = box;
      },
      true);
  m_UI_MessageBox = created;
  UI_MessageBox_Update* box = created.Get();
  if (!box) return;
  box->SetTitleText(m_info.TitleText);
  box->SetContentText(m_info.ContentText);
  box->SetButtonOkFunc(m_info.OkFunc);
  box->SetButtonCancelFunc(m_info.CancelFunc);
  box->SetButtonCloseFunc(m_info.CloseFunc);
  box->SetButtonBGFunc(m_info.BGFunc);
  box->SetBtnShowState(true, m_info.CancelBtnShow, false);
  box->SetOkButtonText(LabelOr(m_info.OkBtnText, kOkTextId));
  box->SetCancelButtonText(LabelOr(m_info.CancelBtnText, kCancelTextId));
  box->SetOkBtnIconShowState(m_info.IsShowOkBtnIcon);
}

void UI_MessageBox_Manager::_CloseUI() {
  if (m_UI_MessageBox) {
    m_UI_MessageBox->CloseUI();
    m_UI_MessageBox = nullptr;
  }
  // Frees the text, so the same message can be shown again later. Finding no entry is normal for a
  // unique message that was shown without a push.
  if (m_info.NeedUnique) {
    auto it = std::find(UID_List.begin(), UID_List.end(), Hash(m_info.ContentText));
    if (it != UID_List.end()) UID_List.erase(it);
  }
}

void UI_MessageBox_Manager::CloseUI() {
  const size_t pushed = m_Stack.size();
  _CloseUI();
  if (pushed > 0) {
    // Moved out first, because pop destroys the top element.
    UI_MessageBox_Info info = std::move(m_Stack.top());
    m_Stack.pop();
    ShowMessageBox_OKCancel(info);
    return;
  }
  m_instance.reset();  // `this` ends here
}

void UI_MessageBox_Manager::ClearAll() {
  _CloseUI();
  // The stack is static and would outlive the manager, bringing old boxes back under the next one.
  m_Stack = {};
  m_instance.reset();  // `this` ends here, with its dedup list
}
