/*
 * Shows a toast with a text and icons and ends it when its animation stops. The setters call
 * FindReferences first, so they work in any order and before the first Update. SetMessageInfoText
 * starts the clip, Update watches for its end, and FinishEvent applies m_CompleteType and then
 * calls the script's function.
 */
#include "ui/UI_MessageInfo_Update.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "frame/Util.h"
#include "ui/UIManager.h"
#include "ui/UITools.h"

void UI_MessageInfo_Update::Awake() { GetTransform().SetLocalScale(engine::Vector3(1.f)); }

void UI_MessageInfo_Update::FindReferences() {
  if (found_) return;
  // Set before the search, so it runs once even if objects are missing. A second run would hide an
  // item icon that had been set in the meantime.
  found_ = true;
  engine::GameObject& root = GetGameObject();
  auto find = [&](const char* name) -> engine::GameObject* { return Lumbra::Util::FindInChildren(&root, name); };
  auto image = [&](const char* name) {
    engine::GameObject* o = find(name);
    return engine::Ref<engine::Image>(o ? o->GetComponent<engine::Image>() : nullptr);
  };
  m_Image_BG = image("m_Image_BG");
  m_ImageIcon = image("m_ImageIcon");
  m_ImageTask = image("m_ImageTask");
  m_ImageHead = image("m_ImageHead");
  if (engine::GameObject* o = find("m_Text")) m_Text = o->GetComponent<engine::Text>();
  if (engine::GameObject* o = find("m_Button")) m_Button = o->GetComponent<engine::Button>();
  m_ani = root.GetComponent<engine::Animation>();
  // Created with the item icon hidden.
  if (m_ImageIcon) m_ImageIcon->GetGameObject().SetActive(false);
}

void UI_MessageInfo_Update::SetMessageInfoText(const std::string& str) {
  FindReferences();
  if (m_ani) m_ani->Rewind();
  GetGameObject().SetActive(true);
  if (m_Text) m_Text->SetText(str);
  if (m_Image_BG) m_Image_BG->GetTransform().SetLocalPosition(engine::Vector3(0.f));
  // The toast's animation is its first clip.
  if (m_ani && !m_ani->States().empty()) {
    m_ani->Rewind();
    m_ani->Play(m_ani->States().front()->name);
  }
}

// For id 0 the image is hidden and its sprite left untouched; for id 15 it is shown and given
// sprite (kind, 15).
void UI_MessageInfo_Update::SetIcon(const engine::Ref<engine::Image>& image, int kind, int id) {
  if (!image) return;
  image->GetGameObject().SetActive(id > 0);
  if (id > 0) UITools::SetImageSprite(image.Get(), kind, id, 0);
}

void UI_MessageInfo_Update::SetMessageInfoIcon(int _iIconType, int _iIcon) {
  // Must come before SetIcon: the first lookup hides the item icon and would undo this call if it
  // ran later.
  FindReferences();
  SetIcon(m_ImageIcon, _iIconType, _iIcon);
}

void UI_MessageInfo_Update::SetMessageTaskIcon(int _iIconType, int _iIcon) {
  FindReferences();
  SetIcon(m_ImageTask, _iIconType, _iIcon);
}

void UI_MessageInfo_Update::SetMessageHeadIcon(int _iIcon) {
  FindReferences();
  SetIcon(m_ImageHead, static_cast<int>(UIConfigTypeEnum::Icon), _iIcon);
}

void UI_MessageInfo_Update::SetCompleteFunc(engine::LuaFunction _func) {
  m_luaFunc.Release();
  m_luaFunc = std::move(_func);
}

void UI_MessageInfo_Update::FinishEvent() {
  switch (m_CompleteType) {
    case CompleteEventTypeEnum::Hide:
      GetGameObject().SetActive(false);
      break;
    case CompleteEventTypeEnum::Destory:
      // m_luaFunc is still read below, so this relies on Destroy not ending the component at once.
      GetEngine().Destroy(&GetGameObject());
      break;
    case CompleteEventTypeEnum::None:
      break;
  }
  // Last, so that a script restarting the toast from here does not have it hidden again by this
  // same call.
  if (m_luaFunc) m_luaFunc.Call();
}

void UI_MessageInfo_Update::Update() {
  FindReferences();
  // The active check keeps a toast that is already hidden from finishing a second time.
  if (m_ani && GetGameObject().ActiveInHierarchy() && !m_ani->isPlaying()) FinishEvent();
}
