/*
 * Takes a guest through sign-up and then sign-in with a generated account. Start fetches the
 * account, OnAccount shows it and signs it up, and GuestContinue later signs in with the same
 * pair. The requests share `url` and Send, and their replies all land in OnReply, which tells the
 * two stages apart by IsGuestSignUpOver alone: 0 until a sign-up is accepted, 1 from then on.
 */
#include "publisher/GuestControl.h"

#include "engine/core/Engine.h"
#include "publisher/OVSDK.h"
#include "publisher/OVSDKConector.h"
#include "publisher/PanelParts.h"
#include "publisher/RememberedSignIn.h"
#include "publisher/Requests.h"
#include "publisher/SignInControl.h"
#include "publisher/WebFetch.h"
#include "publisher/XmlReply.h"

namespace Orrivane {
namespace {

int64_t Ticks() { return OVSDK::_Instance ? OVSDK::_Instance->Ticks() : 0; }

// Both are empty until the core has run: InitGame sets the app key, and the /init reply brings the
// token. Until then no account request is sent.
bool HasKeys() { return !OVSDK::iAppKey.empty() && !OVSDK::Token.empty(); }

}  // namespace

void GuestControl::Start() {
  PanelParts::SetActive(*this, Worning, false);
  // Cleared as the panel opens, so leaving before a sign-in is accepted leaves no old 1 behind.
  RememberedSignIn::SetIsSignInSuccess(0);
  PanelParts::Hook(*this, ExitBtn, &GuestControl::ExitUI);
  PanelParts::Hook(*this, BackBtn, &GuestControl::BackSignIn);
  PanelParts::Hook(*this, BackToLogin, &GuestControl::BackSignIn);
  PanelParts::Hook(*this, GuestContinueBtn, &GuestControl::GuestContinue);
  PanelParts::SetReadOnly(*this, UserInput, true);
  PanelParts::SetReadOnly(*this, PasswordInput, true);
  StartRoutine(WebGet(Requests::NewGuestAccount(), [self = engine::Ref<GuestControl>(this)](const WebReply& reply) {
    if (self) self->OnAccount(reply.body);
  }));
}

void GuestControl::OnAccount(const std::string& body) {
  XmlReply reply(body);
  if (reply.Root("User") && reply.HasChild("Account") && reply.HasChild("Password")) {
    _user = reply.ChildText("Account");
    // The prefix is for display only: sign-up and sign-in use `_user` and `_passWord`, not the
    // text of the input fields.
    PanelParts::SetInputText(*this, UserInput, "Account  |     " + _user);
    _passWord = reply.ChildText("Password");
    // The generated password is shown to the player, never logged.
    PanelParts::SetInputText(*this, PasswordInput, "Password  |  " + _passWord);
    NormalSignUpAsync(_user, _passWord);
  } else if (reply.Root("Error")) {
    PanelParts::SetLabel(*this, Worning, reply.Attribute("Message"));
    PanelParts::SetActive(*this, Worning, true);
    ClearAccount();
  }
}

void GuestControl::ClearAccount() {
  _user.clear();
  _passWord.clear();
  PanelParts::SetInputText(*this, UserInput, "");
  PanelParts::SetInputText(*this, PasswordInput, "");
}

void GuestControl::NormalSignUpAsync(const std::string& account, const std::string& password) {
  SignedRequest request = Requests::SignUp(account, password, Ticks());
  if (!HasKeys()) return;
  url = request.url;
  Send();
}

void GuestControl::SignInAsync(const std::string& account, const std::string& password) {
  SignedRequest request = Requests::SignIn(account, password, Ticks());
  content = request.content;
  if (!HasKeys()) return;
  url = request.url;
  Send();
}

void GuestControl::SignOutAsync() {
  SignedRequest request = Requests::SignOut(Ticks());
  if (!HasKeys()) return;
  url = request.url;
  Send();
}

void GuestControl::Send() {
  StartRoutine(WebGet(url, [self = engine::Ref<GuestControl>(this)](const WebReply& reply) {
    if (self) self->OnReply(reply.body);
  }));
}

void GuestControl::OnReply(const std::string& body) {
  XmlReply reply(body);
  if (reply.Root("User")) {
    Id = reply.ChildText("Id");
    Token = reply.ChildText("Token");
    // The first User reply finds 0 and only moves the stage to 1, which unlocks GuestContinue; the
    // next one finds 1 and completes the sign-in.
    if (IsGuestSignUpOver == 1) {
      // Only an accepted sign-in reply makes the sign-in remembered.
      RememberedSignIn::SetIsSignInSuccess(1);
      // Without a listener the core's flag stays as it was, yet the panel still closes.
      if (OVSDKConector::loginResultEvent.Count() > 0) {
        SignInControl::isEmailBind = false;
        if (OVSDK* core = OVSDK::_Instance.Get()) core->IsSignInSuccess = 1;
        OVSDKConector::loginResultEvent.Invoke(Id, Token);
      }
      GetEngine().Destroy(&GetGameObject());
    } else {
      IsGuestSignUpOver = 1;
    }
  } else if (reply.Root("Error")) {
    PanelParts::SetLabel(*this, Worning, reply.Attribute("Message"));
    PanelParts::SetActive(*this, Worning, true);
  }
}

void GuestControl::GuestContinue() {
  if (IsGuestSignUpOver != 1) return;
  SignInAsync(_user, _passWord);
  RememberedSignIn::Remember(_user, _passWord);
}

void GuestControl::ExitUI() {
  // While the core counts as signed in, the panel stays open and the remembered account is kept.
  if (OVSDK::_Instance && OVSDK::_Instance->IsSignInSuccess != 0) return;
  RememberedSignIn::SetIsSignInSuccess(0);
  RememberedSignIn::Forget();
  ClearAccount();
  GetEngine().Destroy(&GetGameObject());
}

// Unlike ExitUI, closes in any state and leaves the remembered account alone.
void GuestControl::BackSignIn() { GetEngine().Destroy(&GetGameObject()); }

}  // namespace Orrivane
