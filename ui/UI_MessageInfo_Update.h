#pragma once

#include "engine/anim/Animation.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Selectable.h"
#include "engine/canvas/Text.h"
#include "engine/core/Component.h"
#include "engine/script/LuaFunction.h"

enum class CompleteEventTypeEnum { None = 0, Hide = 1, Destory = 2 };

// The toast that scripts drive: a text and up to three icons, shown while its animation plays; when the
// animation has ended it hides or destroys itself (or stays, as `m_CompleteType` says) and calls the
// script's completion function. Its references are found by their field names below the toast's object.
class UI_MessageInfo_Update : public engine::Component {
 public:
  // Restarts the toast: animation rewound, object active, text set, background at (0, 0, 0), played anew.
  void SetMessageInfoText(const std::string& str);
  // Id 0 or less hides the item icon; else shows it with image (kind, id).
  void SetMessageInfoIcon(int _iIconType, int _iIcon);
  void SetMessageTaskIcon(int _iIconType, int _iIcon);
  // The head icon, always of kind Icon.
  void SetMessageHeadIcon(int _iIcon);
  // No effect.
  void SetMessageButton(int /*_iIcon*/, const engine::LuaFunction& /*_kFunc*/) {}
  // Holds `_func` (an earlier one is released).
  void SetCompleteFunc(engine::LuaFunction _func);
  // Ends the toast now: hidden, destroyed or left as it is, then the completion function.
  void FinishEvent();
  // The per-frame check: an active toast whose animation has stopped finishes.
  void Update() override;

  CompleteEventTypeEnum m_CompleteType = CompleteEventTypeEnum::None;
  engine::Ref<engine::Image> m_Image_BG, m_ImageIcon, m_ImageTask, m_ImageHead;
  engine::Ref<engine::Text> m_Text;
  engine::Ref<engine::Animation> m_ani;
  engine::Ref<engine::Button> m_Button;

 protected:
  void Awake() override;
  void OnDestroy() override { m_luaFunc.Release(); }

 private:
  // The references, looked up once the toast's objects exist.
  void FindReferences();
  static void SetIcon(const engine::Ref<engine::Image>& image, int kind, int id);

  engine::LuaFunction m_luaFunc;
  bool found_ = false;
};
