#pragma once

#include "ui/UI_MessageBox_Update.h"

#include <cstdint>
#include <memory>
#include <stack>
#include <string>
#include <vector>

// One box's content and actions.
class UI_MessageBox_Info {
 public:
  UI_MessageBox_Info() = default;
  UI_MessageBox_Info(std::string title, std::string content, UIAction ok, UIAction cancel, UIAction close, UIAction bg,
                     bool cancelBtnShow, std::string okBtnText, std::string cancelBtnText, bool isShowOkBtnIcon,
                     bool needUnique)
      : TitleText(std::move(title)),
        ContentText(std::move(content)),
        OkFunc(std::move(ok)),
        CancelFunc(std::move(cancel)),
        CloseFunc(std::move(close)),
        BGFunc(std::move(bg)),
        CancelBtnShow(cancelBtnShow),
        OkBtnText(std::move(okBtnText)),
        CancelBtnText(std::move(cancelBtnText)),
        IsShowOkBtnIcon(isShowOkBtnIcon),
        NeedUnique(needUnique) {}

  std::string TitleText;
  std::string ContentText;  // also the key of the dedup list
  UIAction OkFunc, CancelFunc, CloseFunc, BGFunc;
  bool CancelBtnShow = true;
  std::string OkBtnText;      // empty: launcher text 106
  std::string CancelBtnText;  // empty: launcher text 107
  bool IsShowOkBtnIcon = true;
  bool NeedUnique = false;
};

// The frame's shared modal message box: one box at a time from the package template
// "UIPrefab/UI_MessageBox_Local" (so it works before any bundle exists); a new box may push the shown one,
// which comes back when the new one closes; a unique message shown or pushed is not queued again. Native
// code only. Main thread only.
class UI_MessageBox_Manager {
 public:
  static constexpr const char* TemplatePath = "UIPrefab/UI_MessageBox_Local";

  // The manager, made on first use; the argument is not used.
  static UI_MessageBox_Manager* GetInst(engine::GameObject* root = nullptr);
  // True while a manager exists.
  static bool IsExist() { return m_instance != nullptr; }

  // Shows a box; a unique pushed message already shown or pushed is dropped silently (false). With a missing
  // template (logged by the panel manager) nothing is shown.
  bool ShowMessageBox_OKCancel(const std::string& _sTitle, const std::string& _sDesc, UIAction _kOkFunc,
                               UIAction _kCancelFunc, UIAction _kCloseFunc, UIAction _kBGFunc, bool _bIsShowCancal,
                               const std::string& _sOkBtnText, const std::string& _sCancelBtnText,
                               bool _bIsShowOkBtnIcon, bool needUnique, bool isPush);
  // The same with no cancel, close or background action and the cancel button hidden.
  void ShowMessageBox_OK(const std::string& _sTitle, const std::string& _sDesc, UIAction _kOkFunc,
                         const std::string& _sOkBtnText, const std::string& _sCancelBtnText, bool isShowOkBtnIcon,
                         bool needUnique, bool isPush);
  // A box without visible buttons: a tap on the background calls `_kBGFunc`. A duplicate refused by the
  // dedup list changes nothing.
  void ShowMessageBox_Tips(const std::string& _sDesc, UIAction _kBGFunc);
  // Closes the shown box; the last pushed box comes back, else the manager ends.
  void CloseUI();
  // Closes the shown box and forgets everything (the manager, the dedup list and the stack).
  void ClearAll();

  // The shown box's component, or null.
  UI_MessageBox_Update* ShownBox() const { return m_UI_MessageBox.Get(); }
  // The box of the current manager, or null: the wait overlay keeps its input cover below it.
  static engine::GameObject* ShownBoxObject();
  static size_t PushedCount() { return m_Stack.size(); }

 private:
  void ShowMessageBox_OKCancel(const UI_MessageBox_Info& info);
  void Show(UI_MessageBox_Info info, bool isPush);
  void CreateUI();
  void _CloseUI();
  static uint32_t Hash(const std::string& text);

  static std::unique_ptr<UI_MessageBox_Manager> m_instance;
  static std::stack<UI_MessageBox_Info> m_Stack;
  engine::Ref<UI_MessageBox_Update> m_UI_MessageBox;
  std::vector<uint32_t> UID_List;
  UI_MessageBox_Info m_info;
};
