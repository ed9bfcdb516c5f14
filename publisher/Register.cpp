/*
 * Signs up the typed account and follows with a sign-in. SignUp checks the account,
 * NormalSignUpAsync sends the signed request, and XmlParse judges the reply: an account in it is
 * remembered, handed to the open sign-in panel, and this panel closes. Update copies the input
 * fields to User and Password every frame, and XmlParse works with those members.
 */
#include "publisher/Register.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Browser.h"
#include "publisher/OVSDK.h"
#include "publisher/PanelParts.h"
#include "publisher/RememberedSignIn.h"
#include "publisher/Requests.h"
#include "publisher/SignInControl.h"
#include "publisher/WebFetch.h"
#include "publisher/XmlReply.h"

namespace Orrivane {

void Register::OnEnable() {
  PanelParts::SetLabel(*this, Worning, "");
  PanelParts::SetActive(*this, Worning, false);
}

void Register::Start() {
  // Cleared a second time because a template's children come after its components, so the first
  // OnEnable may have found no label.
  OnEnable();
  PanelParts::Hook(*this, BtnClause, &Register::Clause);
  PanelParts::Hook(*this, BtnBack, &Register::Back);
  PanelParts::Hook(*this, SignUpBtn, &Register::SignUp);
}

void Register::Update() {
  User = PanelParts::InputText(*this, UserInput);
  Password = PanelParts::InputText(*this, PasswordInput);
}

void Register::ShowWarning(const std::string& text) {
  PanelParts::SetLabel(*this, Worning, text);
  PanelParts::SetActive(*this, Worning, true);
}

void Register::SignUp() {
  // Reads the fields now, so the request holds what is on screen and not the previous frame's
  // text.
  Update();
  // The account goes into the query unescaped: '&' would begin another parameter and '#' would cut
  // the rest off. The password needs no such check, as only its digest is sent.
  if (!IsQuerySafe(User)) {
    engine::LogError("[Register] refused an account holding '&', '#' or a control character");
    ShowWarning(kUnsafeText);
    return;
  }
  NormalSignUpAsync(User, Password);
}

void Register::NormalSignUpAsync(const std::string& account, const std::string& password) {
  SignedRequest request = Requests::SignUp(account, password, OVSDK::_Instance ? OVSDK::_Instance->Ticks() : 0);
  sign = request.sign;
  // Without the app key or the service token nothing is sent and no warning is shown; `sign` is
  // already set by then.
  if (OVSDK::iAppKey.empty() || OVSDK::Token.empty()) return;
  url = request.url;
  StartRoutine(WebGet(url, [self = engine::Ref<Register>(this)](const WebReply& reply) {
    if (!self) return;
    // A failed request is only logged here; its body still goes to XmlParse, which drops text that
    // is not valid XML.
    if (!reply.error.empty()) engine::LogError("[Register] the sign-up request failed: {}", reply.error);
    self->XmlParse(reply.body);
  }));
}

void Register::XmlParse(const std::string& body) {
  XmlReply reply(body);
  if (!reply.Valid()) return;
  if (reply.Root("Error")) {
    ShowWarning(reply.Attribute("Message"));
    return;
  }
  // Only a created account counts: another well-formed reply is no success.
  if (!reply.Root("User") || !reply.HasChild("Id") || !reply.HasChild("Token")) {
    engine::LogError("[Register] the sign-up reply holds no account");
    return;
  }
  // The sign-in panel reads this flag every frame. At 0 it keeps showing the sign-in form until
  // the reply to the sign-in below sets it to 1.
  RememberedSignIn::SetIsSignInSuccess(0);
  RememberedSignIn::Remember(User, Password);
  if (SignInControl* panel = SignInControl::_Instance.Get()) panel->SignInAsync(User, Password);
  GetEngine().Destroy(&GetGameObject());
}

void Register::Clause() {
  engine::Browser::OpenURL(Requests::TermsPage(OVSDK::_Instance ? OVSDK::_Instance->TermsPageId : std::string()));
}

void Register::Back() { GetEngine().Destroy(&GetGameObject()); }

}  // namespace Orrivane
