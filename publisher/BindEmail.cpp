/*
 * Sends an e-mail code request or a binding request and acts on the reply by polling. GetColde and
 * BindAndSignIn both end in Send, whose callback only stores the reply body and which kind of
 * request it answered. Update then compares the stored body with two fixed texts each frame, and
 * enters the game or shows the error label. Start has to run first, because it publishes the
 * instance and hooks the buttons.
 */
#include "publisher/BindEmail.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/device/Browser.h"
#include "publisher/OVSDK.h"
#include "publisher/PanelParts.h"
#include "publisher/Requests.h"
#include "publisher/SignInControl.h"
#include "publisher/WebFetch.h"

namespace Orrivane {

engine::Ref<BindEmail> BindEmail::_Instance;

namespace {
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] { BindEmail::_Instance.Reset(); });

// Matched as exact text, not parsed as JSON: a body with one more space or field equals neither
// constant, and Update does nothing with it.
constexpr const char* kSuccess = "{\"stu\":1}";
constexpr const char* kFailure = "{\"stu\":3}";

// Gives 0 while there is no OVSDK instance, so a request can still be built.
int64_t Ticks() { return OVSDK::_Instance ? OVSDK::_Instance->Ticks() : 0; }

}  // namespace

void BindEmail::Start() {
  _Instance = this;
  PanelParts::Hook(*this, BackBtn, &BindEmail::BackUI);
  PanelParts::Hook(*this, ExitBtn, &BindEmail::BackUI);
  PanelParts::Hook(*this, UserAgreementBtn, &BindEmail::UserAgreementWeb);
  PanelParts::Hook(*this, GetCodeBtn, &BindEmail::GetColde);
  PanelParts::Hook(*this, BindEmailBtn, &BindEmail::BindAndSignIn);
  PanelParts::SetActive(*this, TextError, false);
}

void BindEmail::GetColde() {
  PanelParts::SetActive(*this, TextError, false);
  std::string email = PanelParts::InputText(*this, UserEmail);
  if (!IsQuerySafe(email)) {
    engine::LogError("[BindEmail] refused an e-mail holding '&', '#' or a control character");
    return;
  }
  Send(Requests::SendEmailCode(email, Ticks()), false);
}

void BindEmail::BindAndSignIn() {
  std::string email = PanelParts::InputText(*this, UserEmail);
  std::string code = PanelParts::InputText(*this, CodeInput);
  if (!IsQuerySafe(code)) {
    engine::LogError("[BindEmail] refused a code holding '&', '#' or a control character");
    return;
  }
  Send(Requests::BindEmail(email, code, Ticks()), true);
}

void BindEmail::Send(const std::string& address, bool binding) {
  // The callback holds a Ref and tests it first, so a reply that finds the panel gone is dropped.
  StartRoutine(WebGet(address, [self = engine::Ref<BindEmail>(this), binding](const WebReply& reply) {
    if (!self) return;
    self->enter = reply.body;
    self->enterFromBinding_ = binding;
  }));
}

void BindEmail::Update() {
  if (enter == kSuccess && enterFromBinding_) {
    if (SignInControl* panel = SignInControl::_Instance.Get()) panel->EnterGame();
  } else if (enter == kFailure) {
    PanelParts::SetLabel(*this, TextError, enter);
    PanelParts::SetActive(*this, TextError, true);
  }
}

void BindEmail::UserAgreementWeb() { engine::Browser::OpenURL(Requests::TermsPage(OVSDK::Token)); }

void BindEmail::BackUI() { GetEngine().Destroy(&GetGameObject()); }

}  // namespace Orrivane
