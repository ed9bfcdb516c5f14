/*
 * Drives the widgets of the resource update screen. OnCreate has to run before Start, since it
 * looks up the references that Start wires to clicks; Start then loads the pictures and works out
 * their order. ChangeState picks the visible lines and stores the state, which decides where
 * SetText writes and whether LateUpdate feeds the bar, so a new state has to be set before its
 * texts. LateUpdate also moves the slideshow on while it is switched on. References left unset are
 * skipped.
 */
#include "delivery/launch/UI_ResUpdate_Panel_Update.h"

#include "delivery/BundleLoadManager.h"
#include "delivery/DeliveryConst.h"
#include "delivery/update/ResourceUpdateModule.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/device/Browser.h"
#include "frame/LuaBehaviour.h"
#include "frame/PanelManager.h"
#include "frame/Util.h"
#include "services/StringConst.h"
#include "ui/UITools.h"

#include <charconv>

namespace {

using State = UIResUpdateStateEnum;

// Calls SetActive only on a real change, so repeating a state does not reach the object again.
void setActive(engine::GameObject* o, bool on) {
  if (o && o->ActiveSelf() != on) o->SetActive(on);
}
template <class T>
void setActive(const engine::Ref<T>& r, bool on) {
  if (T* c = r.Get()) {
    if constexpr (std::is_same_v<T, engine::GameObject>) setActive(c, on);
    else setActive(&c->GetGameObject(), on);
  }
}
void setText(const engine::Ref<engine::Text>& t, const std::string& text) {
  if (t) t->SetText(text);
}

}  // namespace

UI_ResUpdate_Panel_Update::Slideshow UI_ResUpdate_Panel_Update::OrderLoadingImages(
    const std::vector<std::string>& names) {
  Slideshow out;
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    const std::string& name = names[i];
    // The number starts after the first underscore: "pic_3" gives "3", a plain "12" is taken
    // whole, and "a_b_3" gives "b_3", which is then skipped.
    size_t bar = name.find('_');
    std::string part = bar == std::string::npos ? name : name.substr(bar + 1);
    int n = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
    // The whole part has to be a number: for "pic_2x" the parse stops at the x, so the name is
    // dropped.
    if (part.empty() || ec != std::errc() || end != part.data() + part.size()) continue;
    // For pic_3, pic_0, pic_1, pic_2 the order grows from [0] to [2, 0] to [2, 0, 3], and first is
    // 1. The entries are positions in `names`, and numbers above 1 are not sorted.
    if (n <= 0) out.first = i;
    else if (n == 1) out.order.insert(out.order.begin(), i);
    else out.order.push_back(i);
  }
  return out;
}

void UI_ResUpdate_Panel_Update::OnCreate() {
  engine::GameObject* screen = &GetGameObject();
  auto object = [&](const std::string& name) {
    return engine::Ref<engine::GameObject>(Lumbra::Util::FindInChildren(screen, name));
  };
  // The pointer argument is never read; it only lets T be deduced, as a plain call of a lambda
  // cannot name its template argument.
  auto component = [&]<class T>(const std::string& name, T*) {
    engine::GameObject* o = Lumbra::Util::FindInChildren(screen, name);
    return engine::Ref<T>(o ? o->GetComponent<T>() : nullptr);
  };
  Text_LoadingDescribe = component("Text_LoadingDescribe", static_cast<engine::Text*>(nullptr));
  Text_LoadingSpeed = component("Text_LoadingSpeed", static_cast<engine::Text*>(nullptr));
  Text_LoadingFileName = component("Text_LoadingFileName", static_cast<engine::Text*>(nullptr));
  Text_ResetCache = component("Text_ResetCache", static_cast<engine::Text*>(nullptr));
  Slider_ProcessBar = component("Slider_ProcessBar", static_cast<engine::Slider*>(nullptr));
  Image_Loading = component("Image_Loading", static_cast<engine::Image*>(nullptr));
  m_ObjProcessBar = object("m_ObjProcessBar");
  Node_LoadingImg = object("Node_LoadingImg");
  Button_ResetCache = object("Button_ResetCache");
  Button_LoadingImg = object("Button_LoadingImg");
  Button_Jump.clear();
  Text_Jump.clear();
  // The first missing number ends the search: with Button_Jump_0 and Button_Jump_2 only the first
  // is found. A caption is pushed for each button, even an unset one, so both vectors keep the
  // same indexes.
  for (int i = 0;; ++i) {
    auto button = object("Button_Jump_" + std::to_string(i));
    if (!button) break;
    Button_Jump.push_back(button);
    Text_Jump.push_back(component("Text_Jump_" + std::to_string(i), static_cast<engine::Text*>(nullptr)));
  }
  m_JumpButtonUrl = {DeliveryConst::kJumpUrlSocial, DeliveryConst::kJumpUrlDownloads};

  setText(Text_ResetCache, StringConst::GetText(109).value_or(""));
  setActive(Node_LoadingImg, false);
}

void UI_ResUpdate_Panel_Update::Start() {
  LuaBehaviour* behaviour = GetGameObject().GetComponent<LuaBehaviour>();
  if (!behaviour) behaviour = GetGameObject().AddComponent<LuaBehaviour>();
  engine::Ref<UI_ResUpdate_Panel_Update> self(this);
  // The click handler holds a Ref, so a click that comes after the screen's end does nothing.
  auto click = [self](engine::GameObject* go) {
    if (self) self->ButtonFunc(go);
  };
  std::vector<engine::GameObject*> buttons = {Button_LoadingImg.Get(), Button_ResetCache.Get()};
  for (const auto& jump : Button_Jump) buttons.push_back(jump.Get());
  for (engine::GameObject* button : buttons)
    if (button) behaviour->AddClick(button, click);
  for (const auto& jump : Button_Jump) setActive(jump, false);

  std::vector<std::string> names;
  for (engine::Asset* asset : engine::Resources::LoadAll(LoadingImgFolder, engine::AssetType::Sprite)) {
    // Name and sprite are pushed in step, so an index from OrderLoadingImages also fits
    // m_SpriteArray.
    names.push_back(asset->Name());
    m_SpriteArray.push_back(UITools::ToSprite(static_cast<engine::SpriteAsset*>(asset)));
  }
  Slideshow show = OrderLoadingImages(names);
  m_FirstLoadingSpriteIndex = show.first;
  Sprite_Loading_Index = std::move(show.order);
}

void UI_ResUpdate_Panel_Update::OnDestroy() {
  m_FirstLoadingSpriteIndex = -1;
  if (m_SpriteArray.empty()) return;
  Sprite_Loading_Index.clear();
  m_SpriteArray.clear();
  m_NowShowImgIndex = 0;
}

double UI_ResUpdate_Panel_Update::Now() const { return GetEngine().Time().realtimeSinceStartup; }

void UI_ResUpdate_Panel_Update::LateUpdate() {
  if (m_CanShowLoadingImg && Now() - m_LastShowLoadingImgTime > m_ShowNextLoadingImgTime) ShowNextLoadingImage();
  // In this state the bar is overwritten on each LateUpdate, so a value set by SetProcessBar lasts
  // only until then.
  if (m_UI_State == State::ResUpdating) SetProcessBar(BundleLoadManager::LoadedProcess);
}

// All four parts start as hidden and a state names just what it shows; ForceUpdate, CloseServer
// and None therefore clear them all.
void UI_ResUpdate_Panel_Update::ChangeState(UIResUpdateStateEnum _eState) {
  bool describe = false, bar = false, fileName = false, speed = false;
  switch (_eState) {
    case State::ConnectServer:
    case State::ResTryUpdate:
      describe = bar = true;
      break;
    case State::FirstRunUnzip:
    case State::VerifyFiles:
      describe = bar = fileName = true;
      break;
    case State::ResUpdating:
      describe = bar = speed = true;
      break;
    case State::LoadResource:
      describe = true;
      break;
    case State::ForceUpdate:
    case State::CloseServer:
    case State::None:
      break;
  }
  setActive(Text_LoadingDescribe, describe);
  setActive(m_ObjProcessBar, bar);
  setActive(Text_LoadingFileName, fileName);
  setActive(Text_LoadingSpeed, speed);
  m_UI_State = _eState;
}

void UI_ResUpdate_Panel_Update::SetText(const std::string& _sText1, const std::string& _sText2, const std::string&) {
  switch (m_UI_State) {
    case State::ConnectServer:
      setText(Text_LoadingDescribe, _sText1);
      break;
    case State::ResUpdating:
      setText(Text_LoadingDescribe, _sText1);
      setText(Text_LoadingSpeed, _sText2);
      break;
    case State::ForceUpdate:
      break;
    // The file-name line is written even in states that hide it, such as LoadResource, and would
    // show that text once a later state turns it on.
    default:
      setText(Text_LoadingDescribe, _sText1);
      setText(Text_LoadingFileName, _sText2);
  }
}

void UI_ResUpdate_Panel_Update::SetProcessBar(float _fValue) {
  if (Slider_ProcessBar) Slider_ProcessBar->SetValue(_fValue);
}

void UI_ResUpdate_Panel_Update::SetProcessBarShow(bool value, bool) { setActive(m_ObjProcessBar, value); }

void UI_ResUpdate_Panel_Update::ShowPicture(int index) {
  // The range check also covers the -1 that stands for "no first picture": the image then stays as
  // it is.
  if (!Image_Loading || index < 0 || index >= static_cast<int>(m_SpriteArray.size())) return;
  Image_Loading->SetColor(engine::Color::White());
  Image_Loading->SetSprite(m_SpriteArray[index]);
}

void UI_ResUpdate_Panel_Update::ShowNextLoadingImage() {
  if (Sprite_Loading_Index.empty() || !m_CanShowLoadingImg) return;
  if (m_NowShowImgIndex >= Sprite_Loading_Index.size()) m_NowShowImgIndex = 0;
  ShowPicture(Sprite_Loading_Index[m_NowShowImgIndex]);
  m_NowShowImgIndex = (m_NowShowImgIndex + 1) % Sprite_Loading_Index.size();
  // A click on the picture comes through here too, so the picture it brings up also gets a full
  // interval.
  m_LastShowLoadingImgTime = Now();
}

void UI_ResUpdate_Panel_Update::StartPlayLoadingImage(bool _bIsImmediately) {
  m_CanShowLoadingImg = true;
  // Without this restart the time of the last picture counts: at an interval of 2 s and a last
  // picture 5 s ago, the next LateUpdate changes the picture at once.
  if (!_bIsImmediately) m_LastShowLoadingImgTime = Now();
}

void UI_ResUpdate_Panel_Update::PausePlayLoadingImage() { m_CanShowLoadingImg = false; }

void UI_ResUpdate_Panel_Update::ShowFirstLoadingImage() { ShowPicture(m_FirstLoadingSpriteIndex); }

void UI_ResUpdate_Panel_Update::SetLoadingImageState(int type, const std::string& url_1, const std::string& url_2,
                                                     float next_show_time) {
  m_ShowNextLoadingImgTime = next_show_time;
  m_ShowImageType = type;
  // An empty address keeps the one already set, at first the default from OnCreate.
  if (!url_1.empty()) m_JumpButtonUrl[0] = url_1;
  if (!url_2.empty()) m_JumpButtonUrl[1] = url_2;
}

void UI_ResUpdate_Panel_Update::SetShowJumpButton(bool _bIsShow) {
  // Kind 0 ignores hiding as well as showing, so buttons already up have to be hidden before the
  // kind is set to 0.
  if (m_ShowImageType == 0) return;
  for (const auto& jump : Button_Jump) setActive(jump, _bIsShow);
}

void UI_ResUpdate_Panel_Update::LoadOtherUI() {
  for (size_t i = 0; i < Text_Jump.size() && i < m_TextJumpID.size(); ++i)
    setText(Text_Jump[i], StringConst::GetText(m_TextJumpID[i]).value_or(""));
}

void UI_ResUpdate_Panel_Update::ButtonFunc(engine::GameObject* go) {
  if (!go) return;
  if (go == Button_ResetCache.Get()) {
    if (ResourceUpdateModule* update = ResourceUpdateModule::GetInst()) update->DeleteLocalCacheDialog(false);
    return;
  }
  if (go == Button_LoadingImg.Get()) {
    ShowNextLoadingImage();
    return;
  }
  // The addresses are a fixed pair matched by index; with any other number of buttons a jump click
  // does nothing.
  if (Button_Jump.size() != 2) return;
  for (size_t i = 0; i < 2; ++i)
    if (go == Button_Jump[i].Get() && !m_JumpButtonUrl[i].empty()) engine::Browser::OpenWebURL(m_JumpButtonUrl[i]);
}

void UI_ResUpdate_Panel_Update::CloseUI() { PanelManager::ClosePanelUI(&GetGameObject(), true); }
