#include "publisher/OVSDKConector.h"

#include "engine/assets/Asset.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "publisher/OVSDK.h"
#include "publisher/RememberedSignIn.h"
#include "publisher/SignInControl.h"

namespace Orrivane {

OVSDKinitSuccessDele OVSDKConector::ovsdkInitSuccessEvent;
SecondLoginDele OVSDKConector::secondLoginEvent;
LoginResultDele OVSDKConector::loginResultEvent;
EnterGameDele OVSDKConector::enterGameEvent;
bool OVSDKConector::UIMasking = false;
bool OVSDKConector::sdkInitSuccess = false;
engine::Ref<OVSDKConector> OVSDKConector::_instance;
engine::Ref<OVSDK> OVSDKConector::ovsdk;
std::optional<std::map<std::string, std::string>> OVSDKConector::msGoodsKeys;
std::string OVSDKConector::UserId;
std::string OVSDKConector::Token;

namespace {
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] {
  OVSDKConector::ovsdkInitSuccessEvent.RemoveAllListeners();
  OVSDKConector::secondLoginEvent.RemoveAllListeners();
  OVSDKConector::loginResultEvent.RemoveAllListeners();
  OVSDKConector::enterGameEvent.RemoveAllListeners();
  OVSDKConector::UIMasking = false;
  OVSDKConector::sdkInitSuccess = false;
  OVSDKConector::_instance.Reset();
  OVSDKConector::ovsdk.Reset();
  OVSDKConector::msGoodsKeys.reset();
  OVSDKConector::UserId.clear();
  OVSDKConector::Token.clear();
});
}  // namespace

void OVSDKConector::Awake() {
  ovsdkInitSuccessEvent.AddListener(&InitResult);
  loginResultEvent.AddListener(&LoginResultSuccess);
  enterGameEvent.AddListener(&EnterGame);
  ovsdk = GetGameObject().GetComponent<OVSDK>();
  if (!ovsdk) engine::LogError("[OVSDKConector] no OVSDK on {}", Name());
  GetTransform().SetPosition({0, 0, 0});
  _instance = this;
  GetEngine().DontDestroyOnLoad(&GetGameObject());
}

void OVSDKConector::Start() {
  // The canvas is a setting, given after the component was added.
  if (engine::GameObject* canvas = sdkCanvas.Get()) GetEngine().DontDestroyOnLoad(canvas);
  OVInit();
}

void OVSDKConector::OnDestroy() {
  if (_instance == this) _instance.Reset();
}

void OVSDKConector::OVInit() {
  if (OVSDK* core = OVSDK::_Instance.Get()) core->InitGame();
  else engine::LogError("[OVSDKConector] no live OVSDK to start");
}

void OVSDKConector::SignIn() {
  if (!sdkInitSuccess) return;
  UIEventMaskBegin();
  if (secondaryLogonStap_1()) return;
  SignInG = OpenSignInPanel();
}

engine::GameObject* OVSDKConector::OpenSignInPanel() { return CreatePanel(SignInObj.Get(), sdkCanvas.Get()); }

bool OVSDKConector::secondaryLogonStap_1() {
  if (RememberedSignIn::IsSignInSuccess() != 1) return false;
  secondLoginEvent.AddListener([self = engine::Ref<OVSDKConector>(this)] {
    if (self) self->secondaryLogonStap_2();
  });
  SignInG = OpenSignInPanel();
  OVSDK::_user = RememberedSignIn::User();
  OVSDK::_password = RememberedSignIn::Password();
  if (SignInControl* panel = SignInG ? SignInG->GetComponent<SignInControl>() : nullptr) panel->SignOutAsync();
  return true;
}

void OVSDKConector::secondaryLogonStap_2() {
  if (RememberedSignIn::IsSignInSuccess() != 0) return;
  secondLoginEvent.RemoveAllListeners();
  if (SignInControl* panel = SignInG ? SignInG->GetComponent<SignInControl>() : nullptr)
    panel->SignInAsync(OVSDK::_user, OVSDK::_password);
  // The flag waits for the sign-in reply: set here, a refused sign-in would show as signed in.
  RememberedSignIn::Remember(OVSDK::_user, OVSDK::_password);
}

void OVSDKConector::MsGoodsKeyBindingInit(const std::string& gameProductId, const std::string& storeProductId) {
  if (!msGoodsKeys) msGoodsKeys.emplace();
  msGoodsKeys->emplace(gameProductId, storeProductId);
}

std::string OVSDKConector::GetMSGoodsKey(const std::string& gameProductId) {
  bool bound = msGoodsKeys && msGoodsKeys->count(gameProductId) > 0;
  engine::Log(bound ? "True" : "False");
  return bound ? msGoodsKeys->at(gameProductId) : std::string();
}

engine::GameObject* OVSDKConector::CreatePanel(const engine::GameObjectTemplate* templ, engine::GameObject* parent) {
  if (!templ) {
    engine::LogError("[OVSDKConector] a panel template is missing");
    return nullptr;
  }
  engine::Engine* engine = parent ? &parent->GetEngine() : engine::Engine::Current();
  if (!engine) return nullptr;
  engine::GameObject* panel = templ->Instantiate(*engine, parent);
  if (panel) ResetPlacement(*panel);
  return panel;
}

void OVSDKConector::ResetPlacement(engine::GameObject& t) {
  engine::Transform& transform = t.GetTransform();
  transform.SetLocalPosition({0, 0, 0});
  transform.SetLocalScale({1, 1, 1});
  transform.SetLocalEulerAngles({0, 0, 0});
  auto* rect = t.GetComponent<engine::RectTransform>();
  if (!rect) return;
  rect->SetPivot({0.5f, 0.5f});
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});
  if (auto* parent = t.Parent() ? t.Parent()->GetComponent<engine::RectTransform>() : nullptr)
    rect->SetSizeDelta(parent->sizeDelta());
}

void OVSDKConector::InitResult() {
  sdkInitSuccess = true;
  engine::Log("OVSDK init Sucessed");
}

void OVSDKConector::LoginResultSuccess(const std::string& userID, const std::string& token) {
  UserId = userID;
  Token = token;
  engine::Log("LoginResultSuccess");
  engine::Log("userID={}", userID);
}

void OVSDKConector::EnterGame() { engine::Log("进入游戏！"); }

}  // namespace Orrivane
