/*
 * Runs the sign-in panel around one stored flag: Update reads it every frame and shows either the
 * sign-in form or the signed-in view. Login and SignOutAsync build different requests, but both
 * pass through Send to OnReply, where the XML alone tells a sign-in from a sign-out. OnReply then
 * changes the flag and the core's state, and the view follows on the next frame. The sign-up panel
 * reaches this one through _Instance to sign a new account in.
 */
#include "publisher/SignInControl.h"

#include "engine/assets/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/device/Browser.h"
#include "publisher/OVSDK.h"
#include "publisher/OVSDKConector.h"
#include "publisher/PanelParts.h"
#include "publisher/RememberedSignIn.h"
#include "publisher/Requests.h"
#include "publisher/WebFetch.h"
#include "publisher/XmlReply.h"

namespace Orrivane {

engine::Ref<SignInControl> SignInControl::_Instance;
bool SignInControl::isEmailBind = false;

namespace {
// Statics outlive the panels, so a process-state reset has to clear them by hand. The constant
// exists only for the registration its initializer performs.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] {
  SignInControl::_Instance.Reset();
  SignInControl::isEmailBind = false;
});

void SetCoreSignedIn(int value) {
  if (OVSDK* core = OVSDK::_Instance.Get()) core->IsSignInSuccess = value;
}

}  // namespace

void SignInControl::OnEnable() {
  PanelParts::SetLabel(*this, Worning, "");
  ShowWarning(false);
}

void SignInControl::Start() {
  // The panel started last becomes the shared one.
  _Instance = this;
  // The label and the box may only exist now: a template's children come after its components.
  OnEnable();
  PanelParts::Hook(*this, LoginBtn, &SignInControl::Login);
  PanelParts::Hook(*this, GuestBtn, &SignInControl::GuestSignIn);
  PanelParts::Hook(*this, RegisterBtn, &SignInControl::SignUp);
  PanelParts::Hook(*this, ExitBtn, &SignInControl::ExitUI);
  PanelParts::Hook(*this, SwitchBtn, &SignInControl::SignOutAsync);
  PanelParts::Hook(*this, EnterBtn, &SignInControl::EnterGame);
  PanelParts::Hook(*this, BindEmailBtn, &SignInControl::BindEmail);
  PanelParts::Hook(*this, ForgetPasswordBtn, &SignInControl::ForgetPassword);
}

void SignInControl::Update() {
  // With the flag at 1 and no bound e-mail the switch, enter and bind buttons and the hint are
  // shown, and the login, register, guest and forgot-password buttons are hidden. Any other flag
  // value gives the reverse.
  bool remembered = RememberedSignIn::IsSignInSuccess() == 1;
  PanelParts::SetActive(*this, AlreadyLoggedIn, remembered);
  PanelParts::SetActive(*this, BindHint, remembered && !isEmailBind);
  PanelParts::SetActive(*this, BindEmailBtn, remembered && !isEmailBind);
  PanelParts::SetActive(*this, LoginBtn, !remembered);
  PanelParts::SetActive(*this, RegisterBtn, !remembered);
  PanelParts::SetActive(*this, GuestBtn, !remembered);
  PanelParts::SetActive(*this, SwitchBtn, remembered);
  PanelParts::SetActive(*this, EnterBtn, remembered);
  PanelParts::SetActive(*this, ForgetPasswordBtn, !remembered);
  // The password field stays visible in both views; only its read-only state changes.
  PanelParts::SetActive(*this, PasswordInput, true);
  PanelParts::SetReadOnly(*this, UserInput, remembered);
  PanelParts::SetReadOnly(*this, PasswordInput, remembered);
  if (!remembered) {
    // Dropping the cached password makes the next signed-in view read it afresh.
    rememberedPassword_.reset();
    return;
  }
  // Cached because this runs every frame: the credential store is asked once per signed-in period,
  // and not at all after SignInAsync has filled the cache.
  if (!rememberedPassword_) rememberedPassword_ = RememberedSignIn::Password();
  _user = RememberedSignIn::User();
  _passWord = *rememberedPassword_;
  // Both fields are overwritten every frame while signed in, so they show the remembered account
  // whatever was in them before.
  PanelParts::SetInputText(*this, UserInput, _user);
  PanelParts::SetInputText(*this, PasswordInput, _passWord);
}

void SignInControl::OnDestroy() {
  OVSDKConector::UIEventMaskEnd();
  // A newer panel may have taken over the shared reference; only the current owner clears it.
  if (_Instance == this) _Instance.Reset();
}

void SignInControl::ShowWarning(bool on) { PanelParts::SetActive(*this, Worning, on); }

void SignInControl::Login() {
  _user = PanelParts::InputText(*this, UserInput);
  _passWord = PanelParts::InputText(*this, PasswordInput);
  // Checked before SignInAsync, so a refused account is neither remembered nor sent.
  if (!IsQuerySafe(_user)) {
    engine::LogError("[SignInControl] refused an account holding '&', '#' or a control character");
    PanelParts::SetLabel(*this, Worning, kUnsafeText);
    ShowWarning(true);
    return;
  }
  SignInAsync(_user, _passWord);
}

void SignInControl::SignInAsync(const std::string& account, const std::string& password) {
  // Remembered before the reply is known, because XmlParse fills the account field from the
  // remembered user on success. The flag is left alone, so the panel doesn't count as signed in
  // yet.
  RememberedSignIn::Remember(account, password);
  rememberedPassword_ = password;
  SignedRequest request = Requests::SignIn(account, password, OVSDK::_Instance ? OVSDK::_Instance->Ticks() : 0);
  content = request.content;
  if (OVSDK::iAppKey.empty() || OVSDK::Token.empty()) return;
  url = request.url;
  Send();
}

// Sends the request only. The remembered account and the flag stay until OnReply sees the sign-out
// reply, so a failed request leaves the user signed in.
void SignInControl::SignOutAsync() {
  SignedRequest request = Requests::SignOut(OVSDK::_Instance ? OVSDK::_Instance->Ticks() : 0);
  if (OVSDK::iAppKey.empty() || OVSDK::Token.empty()) return;
  url = request.url;
  Send();
}

void SignInControl::Send() {
  // The reply comes later, so the callback checks that the panel still exists.
  StartRoutine(WebGet(url, [self = engine::Ref<SignInControl>(this)](const WebReply& reply) {
    if (self) self->OnReply(reply.done, reply.error, reply.body);
  }));
}

// Returns "1" for a sign-in, "2" for a sign-out, the service's message for an Error reply, and
// "Error" for anything else. OnReply branches on these texts.
std::string SignInControl::XmlParse(const std::string& body) {
  XmlReply reply(body);
  if (reply.Root("Error")) {
    ShowWarning(true);
    return reply.Attribute("Message");
  }
  if (reply.Root("User") && reply.HasAttribute("Account")) {
    PanelParts::SetInputText(*this, UserInput, RememberedSignIn::User());
    // Listeners run here, before OnReply has set the core's state and the stored flag to 1.
    OVSDKConector::loginResultEvent.Invoke(reply.ChildText("Id", true), reply.ChildText("Token", true));
    return "1";
  }
  // A User element with neither Account nor Id is the sign-out reply; the Account case was taken
  // above. One with an Id but no Account falls through to "Error".
  if (reply.Root("User") && !reply.HasAttribute("Id")) {
    PanelParts::SetInputText(*this, UserInput, "");
    PanelParts::SetInputText(*this, PasswordInput, "");
    return "2";
  }
  return "Error";
}

void SignInControl::OnReply(bool done, const std::string& error, const std::string& body) {
  if (!error.empty()) engine::LogError("[SignInControl] the request failed: {}", error);
  // A body that is not valid XML, such as that of a broken connection, changes nothing: the panel
  // keeps its present state.
  if (!XmlReply(body).Valid()) return;
  std::string result = XmlParse(body);
  if (result == "1") {
    ShowWarning(false);
    SetCoreSignedIn(1);
    RememberedSignIn::SetIsSignInSuccess(1);
  } else if (result == "2") {
    ShowWarning(false);
    SetCoreSignedIn(0);
    RememberedSignIn::SetIsSignInSuccess(0);
    _user.clear();
    _passWord.clear();
    // The cache and both texts are cleared before the event below, so its listeners find the panel
    // already signed out.
    rememberedPassword_.reset();
    PanelParts::SetInputText(*this, UserInput, "");
    PanelParts::SetInputText(*this, PasswordInput, "");
    OVSDKConector::secondLoginEvent.Invoke();
    engine::Log("Sign Out Success!");
  } else {
    // For an Error reply XmlParse has already made the warning visible; this puts the service's
    // message in it.
    PanelParts::SetLabel(*this, Worning, result);
  }
  if (done && error.empty()) EmailBind(body);
}

void SignInControl::EmailBind(const std::string& body) {
  XmlReply reply(body);
  // A sign-out reply has no BindEmail attribute, so it ends here and isEmailBind keeps its value.
  if (!reply.Root("User") || !reply.HasAttribute("BindEmail")) {
    engine::Log("用户登出，不做绑定邮箱检测。");
    return;
  }
  std::string bound = reply.Attribute("BindEmail");
  // An empty text and exactly "False" mean not bound; every other text, such as "True", means
  // bound and hides the bind button and hint on the next Update.
  isEmailBind = !bound.empty() && bound != "False";
}

// Leaving is possible only when signed in, and then equals entering the game. Otherwise the button
// does nothing and the panel stays.
void SignInControl::ExitUI() {
  if (OVSDK::_Instance && OVSDK::_Instance->IsSignInSuccess == 1) EnterGame();
}

void SignInControl::EnterGame() {
  // Listeners are called while the panel still exists; it is destroyed afterwards even when nobody
  // listens.
  if (OVSDKConector::enterGameEvent.Count() > 0) OVSDKConector::enterGameEvent.Invoke();
  GetEngine().Destroy(&GetGameObject());
}

void SignInControl::SignUp() {
  ShowWarning(false);
  OVSDKConector::CreatePanel(Register.Get(), &GetGameObject());
}

void SignInControl::GuestSignIn() {
  ShowWarning(false);
  OVSDKConector::CreatePanel(Guest.Get(), &GetGameObject());
}

void SignInControl::BindEmail() { BindEmailG = OVSDKConector::CreatePanel(BindEmailObj.Get(), &GetGameObject()); }

void SignInControl::Clause() {
  engine::Browser::OpenURL(Requests::TermsPage(OVSDK::_Instance ? OVSDK::_Instance->TermsPageId : std::string()));
}

// The page address contains the service token, so the token must have been obtained before this
// opens a useful page.
void SignInControl::ForgetPassword() { engine::Browser::OpenURL(Requests::RetrievePage()); }

}  // namespace Orrivane
