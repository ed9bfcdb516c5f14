/*
 * Runs the login screen, from the SDK login through the choice of a server to the call of
 * LoginManager. Start finds the parts, binds the buttons and starts Opening, which ends in Init,
 * where the server lists are built. m_LoginState says which screen is due, and DisplayLoginUI
 * shows the nodes that belong to it. A click on an entry or page toggle first stores an id in a
 * static of UIServerItem or UILoginServerOption, which the panel then reads. initServerId holds
 * the chosen server until OnServerLoginButtonClick copies that server into Client.
 */
#include "net/screens/UI_Login_Panel_Update.h"

#include "delivery/BundleLoadManager.h"
#include "delivery/config/Client.h"
#include "delivery/config/NoticeConfig.h"
#include "delivery/update/ResourceUpdateModule.h"
#include "engine/assets/Resources.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/InputField.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScrollRect.h"
#include "engine/canvas/Selectable.h"
#include "engine/canvas/Text.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/Storage.h"
#include "frame/AppFacade.h"
#include "frame/LuaManager.h"
#include "frame/ManagerName.h"
#include "frame/PanelManager.h"
#include "frame/ResourceManager.h"
#include "frame/Util.h"
#include "net/login/LoginManager.h"
#include "net/screens/ScreenSound.h"
#include "net/screens/UILoginServerOption.h"
#include "net/screens/UIServerItem.h"
#include "net/sdk/SDKManager.h"
#include "services/LanguageService.h"
#include "ui/BlurShotManager.h"
#include "ui/UITools.h"
#include "ui/UI_MessageBox_Manager.h"
#include "ui/UI_Waiting_Panel_Manager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <random>

namespace {

using State = UI_Login_Panel_Update::LoginState;
using ServerState = ServerListConfig::ServerState;

constexpr int kUIConfigOther = 3;  // the general UI asset table
constexpr int kLoginMusic = 6;
constexpr int kResetCacheText = 521;
constexpr const char* kLegacyPasswordKey = "Password";

// Null while no storage is current; the two helpers below then give the fallback or do nothing.
engine::Preferences* prefs() {
  engine::Storage* storage = engine::Storage::Current();
  return storage ? &storage->Prefs() : nullptr;
}
int prefInt(const char* key, int fallback) {
  engine::Preferences* p = prefs();
  return p ? p->GetInt(key, fallback) : fallback;
}
void setPrefInt(const char* key, int value) {
  if (engine::Preferences* p = prefs()) {
    p->SetInt(key, value);
    p->Save();
  }
}

void setActive(const engine::Ref<engine::GameObject>& o, bool on) {
  // SetActive is called only on a real change, and an empty Ref is ignored, so callers need no
  // checks of their own.
  if (engine::GameObject* g = o.Get(); g && g->ActiveSelf() != on) g->SetActive(on);
}
template <class T>
T* part(const engine::Ref<engine::GameObject>& o) {
  engine::GameObject* g = o.Get();
  return g ? g->GetComponent<T>() : nullptr;
}
void setText(const engine::Ref<engine::GameObject>& o, const std::string& text) {
  if (auto* t = part<engine::Text>(o)) t->SetText(text);
}
// Server entries carry their server id as their object name, which UIServerItem turns back into a
// number on a click.
void setName(const engine::Ref<engine::GameObject>& o, int32_t id) {
  if (engine::GameObject* g = o.Get()) g->SetName(std::to_string(id));
}

std::string uiText(int id, std::initializer_list<engine::FormatArg> args = {}) {
  std::vector<engine::FormatArg> list(args);
  return LanguageService::Instance().GetFromFileWithParam(TextType::INTERFACE, id, list);
}
std::string hintText(int id) { return LanguageService::Instance().GetFromFileWithParam(TextType::HINT, id, {}); }

void closeBox() {
  // Asked first so that GetInst is not called when there is no box to close.
  if (UI_MessageBox_Manager::IsExist()) UI_MessageBox_Manager::GetInst()->CloseUI();
}

// Puts a copy made under `parent` at local position 0 and scale 1, as the window's entries stand.
void place(engine::GameObject* o) {
  o->GetTransform().SetLocalPosition(engine::Vector3(0.f));
  o->GetTransform().SetLocalScale(engine::Vector3(1.f));
}

}  // namespace

// Both bounds can be drawn. The function is a replaceable static, so ChooseRecommendServer still
// clamps what it returns.
std::function<int(int, int)> UI_Login_Panel_Update::RandomRange = [](int low, int high) {
  static std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<int>(low, high)(generator);
};
// Set when an SDK login fails and cleared when one starts. While it is set, coming back from a
// pause does not start a login by itself.
bool UI_Login_Panel_Update::forbidAutoSDKLogin = false;

// --- helpers of the server list

int UI_Login_Panel_Update::PageOf(int32_t serverId) {
  // Ids count from 1, so rounding up keeps full pages together: with a maximum of 10, ids 1 to 10
  // give page 1 and 11 gives page 2. The division is done in double because an integer division
  // would lose the fraction that ceil needs.
  return static_cast<int>(std::ceil(static_cast<double>(serverId) / m_ServerOptionMax));
}

std::pair<int64_t, int64_t> UI_Login_Panel_Update::PageRange(int page) {
  // The inverse of PageOf, in 64 bits so that a large page number does not overflow. With a count
  // of 10, page 3 covers 21 to 30.
  const int64_t count = m_ServerOptionMax;
  return {count * (page - int64_t{1}) + 1, count * page};
}

std::optional<int> UI_Login_Panel_Update::StateSpriteId(int32_t state) {
  // The state's digits are written after those of IMAGE_BASE, not added to it: a base of 12 and a
  // state of 3 would give 123. A negative state puts a minus sign in the middle, and too many
  // digits overflow an int; both give none.
  const std::string digits = std::to_string(IMAGE_BASE) + std::to_string(state);
  int id = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return id;
}

UI_Login_Panel_Update::OptionScroll UI_Login_Panel_Update::OptionScrollSize(size_t toggles) {
  // Each toggle takes 75 units, less 15 at the end. Six toggles make 435, which is under 451, so
  // the height is the fixed 480 without scrolling; seven make 510 and scroll.
  float h = 75.f * static_cast<float>(toggles) - 15.f;
  if (h >= 451.f) return {h, true};
  return {480.f, false};
}

// --- set-up

void UI_Login_Panel_Update::Start() {
  // The parts come first, since BindControls reads several of them and the routine writes into
  // them.
  FindLayout();
  BindControls();
  StartRoutine(Opening(this));
}

// Waits set on m_kTimeMgr advance only here, so the delayed login needs the panel to keep updating
// until it fires.
void UI_Login_Panel_Update::Update() { m_kTimeMgr.OnUpdate(static_cast<float>(GetEngine().Time().deltaTime)); }

void UI_Login_Panel_Update::FindLayout() {
  engine::GameObject* panel = &GetGameObject();
  // A name that is not found gives an empty Ref, which setActive, setText and part accept, so a
  // layout may lack some parts.
  auto find = [panel](const char* name) {
    return engine::Ref<engine::GameObject>(Lumbra::Util::FindInChildren(panel, name));
  };
  Text_VersionNumber = find("Text_VersionNumber");
  Obj_LogoImg = find("Obj_LogoImg");
  Obj_LogoRoot = find("Obj_LogoRoot");
  Node_SwitchServer = find("Node_SwitchServer");
  Node_SelectServer = find("Node_SelectServer");
  Node_Login = find("Node_Login");
  Node_Sdk_Login_UI = find("Node_Sdk_Login_UI");
  Node_OpenNotice = find("Node_OpenNotice");
  Node_ResetCache = find("Node_ResetCache");
  InputField_Account = find("InputField_Account");
  InputField_Password = find("InputField_Password");
  Toggle_RemPassword = find("Toggle_RemPassword");
  Button_SelectServer = find("Button_SelectServer");
  Text_SelectServerName = find("Text_SelectServerName");
  Image_SelectServerState = find("Image_SelectServerState");
  ToggleGroup_ServerOptionParent = find("ToggleGroup_ServerOptionParent");
  Content_OptionScrollView = find("Content_OptionScrollView");
  ScrollView_Option = find("ScrollView_Option");
  Toggle_MyServerOption = find("Toggle_MyServerOption");
  Grid_ServerContainer = find("Grid_ServerContainer");
  Grid_RoleServerContainer = find("Grid_RoleServerContainer");
  Button_FixServerItem = find("Button_FixServerItem");
  Text_FixServerItemName = find("Text_FixServerItemName");
  Image_FixServerItemState = find("Image_FixServerItemState");
  Image_ServerItemHighlight = find("Image_ServerItemHighlight");
  Text_TitleRecommedServerName = find("Text_TitleRecommedServerName");
  Text_TitleRoleServerName = find("Text_TitleRoleServerName");
  Image_LoginBG = find("Image_LoginBG");
  Button_OpenNotice = find("Button_OpenNotice");
  Image_OpenNotice = find("Image_OpenNotice");
  Button_Sdk_Login = find("Button_Sdk_Login");
}

void UI_Login_Panel_Update::BindControls() {
  engine::Ref<UI_Login_Panel_Update> self(this);
  // One guard for all the plain buttons: a missing object or Button component is skipped, and a
  // click after the panel is gone does nothing.
  auto bind = [&](engine::GameObject* button, void (UI_Login_Panel_Update::*handler)()) {
    auto* b = button ? button->GetComponent<engine::Button>() : nullptr;
    if (!b) return;
    b->onClick.AddListener([self, handler] {
      if (UI_Login_Panel_Update* panel = self.Get()) (panel->*handler)();
    });
  };
  engine::GameObject* panel = &GetGameObject();
  auto named = [panel](const char* name) { return Lumbra::Util::FindInChildren(panel, name); };
  bind(Button_SelectServer.Get(), &UI_Login_Panel_Update::OnSwitchServerButtonClick);
  bind(named("Button_ServerLogin"), &UI_Login_Panel_Update::OnServerLoginButtonClick);
  bind(named("Button_Back"), &UI_Login_Panel_Update::OnBackButtonClick);
  bind(named("Button_Login"), &UI_Login_Panel_Update::OnLoginButtonClick);
  bind(Button_Sdk_Login.Get(), &UI_Login_Panel_Update::OnClickLoginRetry);
  bind(Button_OpenNotice.Get(), &UI_Login_Panel_Update::OnOpenNotice);
  bind(named("Button_ResetCache"), &UI_Login_Panel_Update::OnResetCache);
  // The fixed item stands for the recommended (or last) server: a click picks it like an entry.
  if (auto* fixed = part<engine::Button>(Button_FixServerItem)) {
    engine::Ref<engine::GameObject> item = Button_FixServerItem;
    fixed->onClick.AddListener([self, item] {
      UI_Login_Panel_Update* panel = self.Get();
      if (!panel || !item) return;
      // The entry must store its object's name as serverItemId before the panel reads that id.
      // InitServerLoginUI and DisplayServerList keep the name equal to the id of the server shown.
      if (auto* entry = item->GetComponent<UIServerItem>()) entry->OnToggleServerItemClick();
      panel->OnServerItemButtonClick();
    });
  }
}

engine::Routine UI_Login_Panel_Update::Opening(UI_Login_Panel_Update* self) {
  if (ResourceUpdateModule* module = ResourceUpdateModule::GetInst()) module->ReleaseModule();
  co_await engine::EndOfFrame();
  setText(self->Text_VersionNumber, "v" + Client::Version() + " build " +
                                        ResourceManager::GetResourceSaveLastVersion() + " " +
                                        hintText(STRING_VERSIONNUMBER));
  // After a relogin notice no SDK login is started here; the SDK screen is chosen only if no login
  // info is held. In the other case a login starts at once, and its callbacks change the state
  // when they arrive.
  if (SDKManager::hasReceiveRelogin) {
    if (!SDKManager::loginSDKCBInfo) self->m_LoginState = State::SDKLOGIN;
  } else {
    engine::Log("SDKLogin----");
    self->ResetUI();
    self->SDKLogin(nullptr);
  }
  // Init ends by drawing the current state, so it comes after both branches have settled it.
  self->Init();
}

void UI_Login_Panel_Update::Init() {
  InitLogo();
  ResetUI();
  if (auto* account = part<engine::InputField>(InputField_Account)) {
    engine::Preferences* p = prefs();
    account->SetText(p ? p->GetString("Account", "") : "");
  }
  if (auto* password = part<engine::InputField>(InputField_Password)) password->SetText(RememberedPassword());
  if (auto* remember = part<engine::Toggle>(Toggle_RemPassword)) remember->SetIsOn(true);

  // Servers in the HIDE state are left out once, here. The pages, the role entries, the
  // recommendation and VisibleServer all work from this copy and so never offer them.
  m_serverlist.clear();
  if (const auto* servers = ServerListConfig::Instance().GetServerList())
    for (const auto& server : *servers)
      if (server.state != static_cast<int32_t>(ServerState::HIDE)) m_serverlist.push_back(server);
  // With no server to offer, Init stops with the nodes hidden by ResetUI, builds no lists and
  // starts no music.
  if (m_serverlist.empty()) return;

  // The order matters: CreateServerOptions may already fill the entries made here, and both
  // InitServerLoginUI and CreateServerOptions need the recommended server to be chosen.
  CreateServerItems();
  ChooseRecommendServer();
  InitServerLoginUI();
  // The preference is read only now because InitServerLoginUI has just set it to 0 if the last
  // server is no longer visible; 0 stands for no last server.
  CreateServerOptions(prefInt("LastServer", 0) == 0);
  CreateRoleServerItems();
  DisplayLoginUI();
  PlayScreenSound(SoundType::BGM, kLoginMusic);
}

void UI_Login_Panel_Update::InitLogo() {
  int logo = Client::LogoID();
  // An id of -1 hides both logos, a positive id is shown as a sprite in Obj_LogoImg, and 0 loads
  // the logo prefab under Obj_LogoRoot.
  if (logo == -1) {
    isHideLogo = true;
    setActive(Obj_LogoImg, false);
    setActive(Obj_LogoRoot, false);
    return;
  }
  showImgLogo = logo > 0;
  if (showImgLogo) {
    setActive(Obj_LogoImg, true);
    setActive(Obj_LogoRoot, false);
    UITools::SetImageSprite(part<engine::Image>(Obj_LogoImg), kUIConfigOther, logo);
    return;
  }
  setActive(Obj_LogoImg, false);
  setActive(Obj_LogoRoot, true);
  // Noted as soon as the prefab is requested, so that CloseUI knows it has a resource to release.
  logoLoaded = true;
  // The load can finish after the panel is gone, so the parent is kept as a Ref and checked before
  // the copy is made.
  engine::Ref<engine::GameObject> root = Obj_LogoRoot;
  ResourceManager::LoadPrefabAsync(Obj_LogoName, [root](engine::Object* asset) {
    auto* prefab = dynamic_cast<engine::GameObjectTemplate*>(asset);
    engine::GameObject* parent = root.Get();
    if (!prefab || !parent) return;
    BundleLoadManager::InstantiateObject(prefab, "Logo", parent);
  });
}

void UI_Login_Panel_Update::ResetUI() {
  for (auto* node :
       {&Node_SwitchServer, &Node_SelectServer, &Node_Login, &Node_Sdk_Login_UI, &Node_OpenNotice, &Node_ResetCache})
    setActive(*node, false);
}

void UI_Login_Panel_Update::DisplayLoginUI() {
  // The background is loaded only while the image has no sprite, so later redraws reuse it;
  // CloseUI clears it.
  if (auto* bg = part<engine::Image>(Image_LoginBG); bg && !bg->sprite())
    if (auto* sprite = engine::Resources::Load<engine::SpriteAsset>(m_sBgPath, engine::AssetType::Sprite))
      bg->SetSprite(UITools::ToSprite(sprite));
  // All nodes are hidden first, so each case needs to name only the nodes that its state shows.
  ResetUI();
  switch (m_LoginState) {
    case State::SERVER_LOGIN:
      BlurShotManager::Instance().Remove();
      setActive(Node_SwitchServer, true);
      break;
    case State::INITIAL:
      setActive(Node_SwitchServer, true);
      break;
    case State::SERVER_LIST:
      // The server list lies over a blurred picture of the screen as it was.
      BlurShotManager::Instance().Snapshot();
      BlurShotManager::Instance().Mount(Node_SelectServer.Get(), 0);
      setActive(Node_SelectServer, true);
      break;
    case State::LOGIN:
      setActive(Node_SwitchServer, true);
      setActive(Node_Login, true);
      break;
    case State::SDKLOGIN:
      setActive(Node_Sdk_Login_UI, true);
      break;
  }
  bool extras = m_LoginState != State::SDKLOGIN;
  setActive(Node_OpenNotice, extras);
  setActive(Node_ResetCache, extras);
}

// --- servers

const ServerListConfig::ServerList::Server* UI_Login_Panel_Update::VisibleServer(int32_t id) const {
  // The result points into m_serverlist and holds only until Init rebuilds that list. Hidden and
  // unknown ids give null, which callers must expect.
  for (const auto& server : m_serverlist)
    if (server.id == id) return &server;
  return nullptr;
}

std::string UI_Login_Panel_Update::ServerLabel(int32_t id, const std::string& name) const {
  return uiText(TEXT_AREA1, {static_cast<int64_t>(id), name});
}

void UI_Login_Panel_Update::SetStateSprite(const engine::Ref<engine::GameObject>& image, int32_t state) const {
  auto* i = part<engine::Image>(image);
  if (!i) return;
  // The state comes from the server list as any 32-bit number.
  std::optional<int> sprite = StateSpriteId(state);
  if (!sprite) {
    engine::LogError("[UI_Login_Panel_Update] server state {} names no sprite; its sprite is left as it is", state);
    return;
  }
  UITools::SetImageSprite(i, kUIConfigOther, *sprite);
}

void UI_Login_Panel_Update::ChooseRecommendServer() {
  std::vector<int32_t> candidates;
  for (const auto& server : m_serverlist)
    if (server.state == static_cast<int32_t>(ServerState::NEW)) candidates.push_back(server.id);
  // Servers in the NEW state are preferred; only when there are none does every visible server
  // become a candidate.
  if (candidates.empty())
    for (const auto& server : m_serverlist) candidates.push_back(server.id);
  if (candidates.empty()) return;
  int pick = RandomRange(0, static_cast<int>(candidates.size()) - 1);
  // The clamp guards the index against a replaced RandomRange: with three candidates, a pick of 5
  // becomes 2.
  m_recommendServerId = candidates[std::clamp(pick, 0, static_cast<int>(candidates.size()) - 1)];
}

void UI_Login_Panel_Update::InitServerLoginUI() {
  const auto* server = VisibleServer(prefInt("LastServer", 0));
  // A last server that has been removed or hidden is forgotten, and the recommended one takes its
  // place.
  if (!server) {
    setPrefInt("LastServer", 0);
    server = VisibleServer(m_recommendServerId);
    if (!server) return;
  }
  // This already makes the server the current choice, so the player can log in without clicking
  // any entry.
  initServerId = server->id;
  engine::Log("{0},{1}", initServerId, m_recommendServerId);
  std::string label = ServerLabel(server->id, server->name.value_or(""));
  setText(Text_FixServerItemName, label);
  setText(Text_SelectServerName, label);
  // A click on the fixed item takes the id from this name, so it must change together with the
  // label.
  setName(Button_FixServerItem, server->id);
  setActive(Image_ServerItemHighlight, false);
  SetStateSprite(Image_FixServerItemState, server->state);
  SetStateSprite(Image_SelectServerState, server->state);
}

engine::GameObject* UI_Login_Panel_Update::MakeEntry(engine::GameObject* parent) {
  engine::GameObjectTemplate* prefab = Button_ServerItem.Get();
  // Callers get null when the prefab or the parent is missing, and then leave that entry out.
  if (!prefab || !parent) return nullptr;
  engine::GameObject* entry = prefab->Instantiate(GetEngine(), parent);
  if (!entry) return nullptr;
  place(entry);
  auto* item = entry->GetComponent<UIServerItem>();
  if (!item) item = entry->AddComponent<UIServerItem>();
  if (auto* button = entry->GetComponent<engine::Button>()) {
    engine::Ref<UI_Login_Panel_Update> self(this);
    engine::Ref<UIServerItem> clicked(item);
    button->onClick.AddListener([self, clicked] {
      // The order is the same as for the fixed item: the entry stores its id first, then the panel
      // acts on it.
      if (UIServerItem* i = clicked.Get()) i->OnToggleServerItemClick();
      if (UI_Login_Panel_Update* panel = self.Get()) panel->OnServerItemButtonClick();
    });
  }
  return entry;
}

void UI_Login_Panel_Update::CreateServerItems() {
  m_serverItemList.clear();
  // One entry is made for each place on a page and kept hidden. DisplayServerList renames and
  // shows these same entries for whichever page is chosen, so changing pages makes no new objects.
  for (int i = 0; i < m_ServerOptionMax; ++i) {
    engine::GameObject* entry = MakeEntry(Grid_ServerContainer.Get());
    if (!entry) continue;
    // This name is no decimal number, so until the entry is given a server's id, a click on it
    // would leave serverItemId unchanged.
    entry->SetName("ServerItem" + std::to_string(i));
    entry->SetActive(false);
    m_serverItemList.emplace_back(entry);
  }
}

void UI_Login_Panel_Update::CreateServerOptions(bool noLastServer) {
  m_serverOptionList.clear();
  m_optionNumberList.clear();
  engine::Ref<UI_Login_Panel_Update> self(this);
  auto bindToggle = [self](engine::GameObject* toggleObject) {
    auto* toggle = toggleObject->GetComponent<engine::Toggle>();
    if (!toggle) return;
    auto* option = toggleObject->GetComponent<UILoginServerOption>();
    if (!option) option = toggleObject->AddComponent<UILoginServerOption>();
    engine::Ref<UILoginServerOption> handle(option);
    toggle->onValueChanged.AddListener([self, handle](bool) {
      // The option stores its page before DisplayServerList reads it. A toggle going off stores
      // nothing, but the list is still redrawn.
      if (UILoginServerOption* o = handle.Get()) o->OnServerOptionToggleClick();
      if (UI_Login_Panel_Update* panel = self.Get()) panel->DisplayServerList();
    });
  };
  if (engine::GameObject* mine = Toggle_MyServerOption.Get()) {
    // The name becomes page 0, which DisplayServerList takes as the page of the last server and
    // the servers with the player's roles.
    mine->SetName("0");
    m_serverOptionList.emplace_back(mine);
    bindToggle(mine);
  }
  // The map finds a page's servers by number, while this vector keeps the order in which the pages
  // first appear in the server list.
  std::vector<int> pageOrder;
  for (const auto& server : m_serverlist) {
    int page = PageOf(server.id);
    auto [it, added] = m_optionNumberList.try_emplace(page);
    if (added) pageOrder.push_back(page);
    it->second.emplace_back(server.id, server.name.value_or(""), server.state);
  }
  engine::GameObject* parent = ToggleGroup_ServerOptionParent.Get();
  auto* group = parent ? parent->GetComponent<engine::ToggleGroup>() : nullptr;
  int recommendedPage = PageOf(m_recommendServerId);
  for (int page : pageOrder) {
    engine::GameObjectTemplate* prefab = Toggle_ServerOption.Get();
    if (!prefab || !parent) break;
    engine::GameObject* toggleObject = prefab->Instantiate(GetEngine(), parent);
    if (!toggleObject) continue;
    toggleObject->SetActive(true);
    place(toggleObject);
    // The label gives the page's full id range, even when only some of those ids exist.
    if (engine::GameObject* label = toggleObject->FindChild("Text_ServerOptionName"))
      if (auto* text = label->GetComponent<engine::Text>())
        text->SetText(uiText(TEXT_AREA2, {PageRange(page).first, PageRange(page).second}));
    // Each new toggle goes in right behind the first one, so pages met as 1, 2, 3 end up as 0, 3,
    // 2, 1. The min keeps the position valid while the list is still empty.
    m_serverOptionList.insert(m_serverOptionList.begin() + std::min<size_t>(1, m_serverOptionList.size()),
                              engine::Ref<engine::GameObject>(toggleObject));
    toggleObject->SetName(std::to_string(page));
    // The sibling order follows the same pattern: a toggle placed at index 2 pushes the pages made
    // before it further back.
    toggleObject->SetSiblingIndex(2);
    auto* toggle = toggleObject->GetComponent<engine::Toggle>();
    if (toggle && group) toggle->SetGroup(group);
    bindToggle(toggleObject);
    // Switched on last, because a change event raised here needs the page number in the object's
    // name and the listener already bound.
    if (toggle && noLastServer && page == recommendedPage) toggle->SetIsOn(true);
  }
  // Without a last server page 0 has nothing to put in the fixed item, so its toggle is hidden and
  // the list is drawn for the page held in serverOptionId.
  if (noLastServer) {
    setActive(Toggle_MyServerOption, false);
    DisplayServerList();
  }
  OptionScroll size = OptionScrollSize(m_serverOptionList.size());
  if (auto* content = part<engine::RectTransform>(Content_OptionScrollView))
    content->SetSizeDelta(engine::Vector2(0.f, size.height));
  if (auto* scroll = part<engine::ScrollRect>(ScrollView_Option)) scroll->vertical = size.scrolling;
}

void UI_Login_Panel_Update::CreateRoleServerItems() {
  m_roleList = LoginRecord::GetAll();
  for (const auto& server : m_serverlist)
    for (const auto& record : m_roleList) {
      // One entry is made per matching record, so a server with two records appears twice, and a
      // record whose server is not visible gets none. The outer loop keeps the order of the server
      // list.
      if (record.zone != server.id) continue;
      engine::GameObject* entry = MakeEntry(Grid_RoleServerContainer.Get());
      if (!entry) continue;
      // These entries keep their server for as long as they exist, so the id that a click reads is
      // set once, here.
      entry->SetName(std::to_string(server.id));
      engine::Ref<engine::GameObject> handle(entry);
      if (engine::GameObject* label = entry->FindChild("Text_ServerItemName"))
        if (auto* text = label->GetComponent<engine::Text>())
          text->SetText(ServerLabel(server.id, server.name.value_or("")));
      SetStateSprite(engine::Ref<engine::GameObject>(entry->FindChild("Image_ServerItemState")), server.state);
    }
}

void UI_Login_Panel_Update::DisplayServerList() {
  // The page is a static that outlives the panel, so it may come from an earlier screen and name a
  // page that this server list does not have; the lookup below allows for that.
  int page = UILoginServerOption::serverOptionId;
  if (page != 0) {
    setActive(Grid_RoleServerContainer, false);
    setText(Text_TitleRecommedServerName, uiText(TEXT_RECOMMAND_LOGIN));
    setText(Text_TitleRoleServerName, uiText(TEXT_SERVER_LIST));
    if (const auto* recommended = VisibleServer(m_recommendServerId)) {
      setText(Text_FixServerItemName, ServerLabel(recommended->id, recommended->name.value_or("")));
      SetStateSprite(Image_FixServerItemState, recommended->state);
      setActive(Image_ServerItemHighlight, true);
      setName(Button_FixServerItem, recommended->id);
    }
    auto it = m_optionNumberList.find(page);
    for (size_t i = 0; i < m_serverItemList.size(); ++i) {
      engine::GameObject* entry = m_serverItemList[i].Get();
      if (!entry) continue;
      // Entries beyond the page's servers are hidden: with 10 entries and 7 servers, the last 3 go
      // off. An unknown page hides them all.
      if (it != m_optionNumberList.end() && it->second.size() > i) {
        entry->SetActive(true);
        entry->SetName(std::to_string(it->second[i].serverId()));
        DisplayServerItemUI(it->second[i], static_cast<int>(i));
      } else {
        entry->SetActive(false);
      }
    }
    return;
  }
  // Puts the last server back into the fixed item, which page changes may have given to the
  // recommended one, and makes it the current choice again.
  InitServerLoginUI();
  setText(Text_TitleRecommedServerName, uiText(TEXT_LAST_LOGIN));
  setText(Text_TitleRoleServerName, uiText(TEXT_ALL_ROLE));
  for (auto& entry : m_serverItemList) setActive(entry, false);
  setActive(Grid_RoleServerContainer, true);
}

void UI_Login_Panel_Update::DisplayServerItemUI(const ServerItem& item, int index) {
  if (index < 0 || index >= static_cast<int>(m_serverItemList.size())) return;
  engine::GameObject* entry = m_serverItemList[index].Get();
  if (!entry) return;
  if (engine::GameObject* label = entry->FindChild("Text_ServerItemName"))
    if (auto* text = label->GetComponent<engine::Text>())
      text->SetText(ServerLabel(item.serverId(), item.serverName()));
  SetStateSprite(engine::Ref<engine::GameObject>(entry->FindChild("Image_ServerItemState")), item.serverState());
}

// --- handlers

void UI_Login_Panel_Update::OnSwitchServerButtonClick() {
  m_LoginState = State::SERVER_LIST;
  // The list is filled before DisplayLoginUI makes its node visible.
  DisplayServerList();
  DisplayLoginUI();
}

void UI_Login_Panel_Update::OnServerItemButtonClick() {
  const auto* server = VisibleServer(UIServerItem::serverItemId);
  // An id that matches no visible server leaves the earlier choice in place.
  if (!server) return;
  setText(Text_SelectServerName, ServerLabel(server->id, server->name.value_or("")));
  setName(Text_SelectServerName, server->id);
  SetStateSprite(Image_SelectServerState, server->state);
  // Only the panel's choice changes here; Client and the LastServer preference are written once
  // the player confirms with the login button.
  initServerId = server->id;
}

void UI_Login_Panel_Update::OnBackButtonClick() {
  m_LoginState = State::SERVER_LOGIN;
  DisplayLoginUI();
}

void UI_Login_Panel_Update::OnServerLoginButtonClick() {
  m_LoginState = State::LOGIN;
  const auto* server = VisibleServer(initServerId);
  if (!server) return;
  // SDKLoginGame can call LoginManager's Login straight away, so the server must be in Client
  // before it runs.
  Client::Zone = server->id;
  Client::ZoneName = server->name.value_or("");
  Client::LoginUrls = server->urls_login;
  Client::GameUrls = server->urls_game;
  setPrefInt("LastServer", server->id);
  sdkReloginCount = 0;
  SDKLoginGame();
}

void UI_Login_Panel_Update::SDKLoginGame() {
  // At least one of the three flags must be set to go on. hasCallInitialize is cleared by the next
  // line, so by itself it lets only one pass through.
  if (!SDKManager::hasCallSDKLogin && !SDKManager::hasReceiveRelogin && !SDKManager::hasCallInitialize) return;
  SDKManager::hasCallInitialize = false;
  engine::Log("SDK login game start");
  if (!SDKManager::loginSDKCBInfo) {
    // Without login info an SDK login runs first, and its success callback comes back to this
    // method. If the info stays absent, the count rises by one per round: the callback at count 5
    // still starts a sixth login, and the callback at 6 ends the chain.
    ++sdkReloginCount;
    engine::Ref<UI_Login_Panel_Update> self(this);
    SDKLogin([self] {
      UI_Login_Panel_Update* panel = self.Get();
      if (panel && panel->sdkReloginCount <= 5) panel->SDKLoginGame();
    });
    return;
  }
  LoginManager* login = LoginManager::Instance();
  if (!login) return;
  // With an SDK login the account is a fixed text, and the login info travels in the password
  // field.
  login->Account = "undefined";
  login->Password = *SDKManager::loginSDKCBInfo;
  sdkReloginCount = 0;
  if (CheckServerMaintainState()) login->Login();
}

void UI_Login_Panel_Update::SDKLogin(std::function<void()> extraCb) {
  forbidAutoSDKLogin = false;
  m_LoginState = State::SDKLOGIN;
  // The retry button stays hidden while an attempt runs; the failure listener shows it again.
  setActive(Button_Sdk_Login, false);
  // This flag is one of those that let SDKLoginGame pass its first check.
  SDKManager::hasCallSDKLogin = true;
  SDKManager* sdk = SDKManager::Instance();
  if (!sdk) return;
  engine::Ref<UI_Login_Panel_Update> self(this);
  // Set before Login is called, so that a failure reported at once still reaches the listener.
  sdk->SetLoginFailedListener([self] {
    UI_Login_Panel_Update* panel = self.Get();
    if (!panel) return;
    forbidAutoSDKLogin = true;
    panel->m_LoginState = State::SDKLOGIN;
    panel->DisplayLoginUI();
    setActive(panel->Button_Sdk_Login, true);
  });
  sdk->Login([self, extraCb = std::move(extraCb)] {
    UI_Login_Panel_Update* panel = self.Get();
    if (!panel) return;
    panel->m_LoginState = State::INITIAL;
    panel->DisplayLoginUI();
    // A given callback replaces the notice check, so the login notice follows a plain SDK login
    // but does not come up between the rounds of SDKLoginGame.
    if (extraCb) extraCb();
    else panel->CheckOpenNotice();
  });
}

void UI_Login_Panel_Update::OnClickLoginRetry() { SDKLogin(nullptr); }

bool UI_Login_Panel_Update::CheckServerMaintainState() {
  // The state is asked of ServerListConfig, not of the copy in m_serverlist that Init made.
  if (ServerListConfig::Instance().GetServerState(initServerId) != ServerState::MAINTAIN) return true;
  ShowBox(hintText(TEXT_LOGIN_MAINTAIN));
  return false;
}

void UI_Login_Panel_Update::OnLoginButtonClick() {
  auto* accountField = part<engine::InputField>(InputField_Account);
  auto* passwordField = part<engine::InputField>(InputField_Password);
  std::string account = accountField ? accountField->text() : "";
  std::string password = passwordField ? passwordField->text() : "";
  // A missing input field counts as empty text, so it ends in the same message box.
  if (account.empty() || password.empty()) {
    ShowBox(uiText(TEXT_LOGIN_ERROR));
    return;
  }
  if (!CheckServerMaintainState()) return;
  // The account is saved whatever the toggle says; the toggle decides only about the password.
  if (engine::Preferences* p = prefs()) {
    p->SetString("Account", account);
    p->Save();
  }
  auto* remember = part<engine::Toggle>(Toggle_RemPassword);
  engine::CredentialStore* store = engine::CredentialStore::Current();
  // The preferences hold just the flag, and the password goes to the credential store. Switching
  // the toggle off also deletes a password stored earlier.
  if (remember && remember->isOn()) {
    setPrefInt("IsRemberPassword", 1);
    if (store) store->Set(kPasswordSecret, password);
  } else {
    setPrefInt("IsRemberPassword", 0);
    if (store) store->Delete(kPasswordSecret);
  }
  LoginManager* login = LoginManager::Instance();
  if (!login) return;
  login->Account = account;
  login->Password = password;
  // The login starts half a second later, driven by Update, and LoginManager is looked up again
  // because it may be gone by then.
  m_kTimeMgr.Wait(0.5f, [] {
    if (LoginManager* manager = LoginManager::Instance()) manager->Login();
  });
}

std::string UI_Login_Panel_Update::RememberedPassword() {
  engine::CredentialStore* store = engine::CredentialStore::Current();
  engine::Preferences* p = prefs();
  // Earlier versions kept the password in plain preferences: it moves into the protected store once.
  if (p && p->HasKey(kLegacyPasswordKey)) {
    std::string legacy = p->GetString(kLegacyPasswordKey, "");
    // The old key is deleted only after the store has accepted the password, so a failed Set
    // leaves it in place for the next attempt.
    if (store && store->Set(kPasswordSecret, legacy)) {
      p->DeleteKey(kLegacyPasswordKey);
      p->Save();
    }
    // Without a store the old value is used directly and stays where it is. With a store whose Set
    // failed, the result is whatever the store already holds.
    if (!store) return legacy;
  }
  if (!store) return "";
  return store->Get(kPasswordSecret).value_or("");
}

void UI_Login_Panel_Update::OnApplicationPause(bool paused) { StartRoutine(PauseOrResume(this, paused)); }

engine::Routine UI_Login_Panel_Update::PauseOrResume(UI_Login_Panel_Update* self, bool paused) {
  // Only the return from a pause has work to do.
  if (paused) co_return;
  co_await engine::WaitSeconds(0.5);
  // Checked after the wait, so an SDK result that arrives within the half second prevents a second
  // login. A failed attempt also blocks it, and then the player has to use the retry button.
  if (self->m_LoginState == State::SDKLOGIN && !SDKManager::loginSDKCBInfo && !forbidAutoSDKLogin)
    self->SDKLogin(nullptr);
}

// --- notices and the cache

void UI_Login_Panel_Update::ShowLoginNotice(bool manual) {
  // The action is a function that does nothing, not a null one. The notice panel treats the two
  // differently, as a null action makes it run its own ButtonFunc.
  NoticeConfig::Instance().ShowNoticeUI(
      NoticeInfoType::LoginNotice, [](engine::GameObject*) {}, uiText(TEXT_CONFIRM), "", manual);
}

void UI_Login_Panel_Update::CheckOpenNotice() {
  bool exists = NoticeConfig::Instance().CheckNoticeExist(NoticeInfoType::LoginNotice);
  if (exists) ShowLoginNotice(false);
  // The notice button's picture turns gray when there is no login notice to open.
  if (auto* image = part<engine::Image>(Image_OpenNotice)) UITools::SetGrayImageType(image, !exists);
}

void UI_Login_Panel_Update::OnOpenNotice() {
  if (NoticeConfig::Instance().CheckNoticeExist(NoticeInfoType::LoginNotice)) {
    ShowLoginNotice(true);
    if (auto* image = part<engine::Image>(Image_OpenNotice)) UITools::SetGrayImageType(image, false);
    return;
  }
  Lumbra::Util::CallMethodNoResults("UICtrlManager", "ShowNoLoginNoticeHint");
}

void UI_Login_Panel_Update::OnResetCache() {
  UI_MessageBox_Manager::GetInst()->ShowMessageBox_OKCancel(
      "", uiText(kResetCacheText),
      [] {
        // The callback uses nothing of this panel, so it can run to its end even if
        // JumpToCheckUpdate takes the login screen away.
        ResourceUpdateModule::DeleteLocalCache();
        closeBox();
        if (LoginManager* login = LoginManager::Instance()) login->JumpToCheckUpdate();
        if (auto* lua = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua)) lua->LuaGC();
      },
      [] { closeBox(); }, nullptr, nullptr, true, "", "", true, true, true);
}

void UI_Login_Panel_Update::ShowBox(const std::string& text) {
  UI_MessageBox_Manager::GetInst()->ShowMessageBox_OK(
      "", text, [] { closeBox(); }, "", "", true, true, true);
}

// --- other handlers

void UI_Login_Panel_Update::SetEventDelay() {
  auto kind = static_cast<int>(FloatType::NORMALWAITTING);
  UI_Waiting_Panel_Manager::GetInstance()->ShowUI(kind);
  // Hides the waiting panel after half a second, using the same kind it was shown with. IsExist is
  // asked first because that panel may have gone in the meantime.
  m_kTimeMgr.Wait(0.5f, [kind] {
    if (UI_Waiting_Panel_Manager::IsExist()) UI_Waiting_Panel_Manager::GetInstance()->HideUI(kind);
  });
}

void UI_Login_Panel_Update::ResetSDKLoginUI(bool isCheckNotice) {
  // Leaves the panel as a successful SDK login does, with the notice check left to the caller.
  m_LoginState = State::INITIAL;
  DisplayLoginUI();
  if (isCheckNotice) CheckOpenNotice();
}

void UI_Login_Panel_Update::CloseUI() {
  if (auto* bg = part<engine::Image>(Image_LoginBG); bg && bg->sprite()) bg->SetSprite(nullptr);
  // Worked out before the close, since the members cannot be read once the panel is destroyed. It
  // is true only when InitLogo requested the logo prefab.
  bool releaseLogo = logoLoaded && !showImgLogo && !isHideLogo;
  // Outside a frame the close destroys the panel at once.
  PanelManager::ClosePanelUI(&GetGameObject());
  if (releaseLogo) ResourceManager::ReleaseResource(Obj_LogoName);
}
