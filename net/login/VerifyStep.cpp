/*
 * Shared waiting part of the verification steps: event callbacks record what happened, and
 * WaitForReply polls it each frame until a verdict, a timeout or a disconnect. A step calls
 * Subscribe before sending its request and then awaits WaitForReply, which unsubscribes at the
 * end. The step must be held by a shared pointer, because the callbacks and the routine both
 * derive theirs from it.
 */
#include "net/login/VerifyStep.h"

#include "engine/core/Log.h"
#include "net/login/LoginManager.h"
#include "net/transport/Net.h"
#include "net/transport/NetworkHelper.h"

VerifyStep::~VerifyStep() { Unsubscribe(); }

void VerifyStep::Subscribe() {
  std::weak_ptr<VerifyStep> self = weak_from_this();
  if (Net* net = Net::Instance())
    disconnectSub_ = net->OnDisconnectHandler.Add([self] {
      if (auto step = self.lock()) step->OnDisconnect();
    });
  if (LoginManager* login = LoginManager::Instance()) {
    auto& event = game_ ? login->GameVerifiedHandler : login->LoginVerifiedHandler;
    verifiedSub_ = event.Add([self](bool verified) {
      if (auto step = self.lock()) step->OnVerified(verified);
    });
  }
}

void VerifyStep::Unsubscribe() {
  // Zero means not subscribed, as event numbers start at 1. Clearing both below lets the
  // destructor call this again harmlessly.
  if (disconnectSub_)
    if (Net* net = Net::Instance()) net->OnDisconnectHandler.Remove(disconnectSub_);
  if (verifiedSub_)
    if (LoginManager* login = LoginManager::Instance())
      (game_ ? login->GameVerifiedHandler : login->LoginVerifiedHandler).Remove(verifiedSub_);
  disconnectSub_ = verifiedSub_ = 0;
}

engine::Routine VerifyStep::WaitForReply() {
  auto keep = shared_from_this();
  _last_time = NetworkHelper::GetTickCount();
  if (!_closed) {
    for (;;) {
      co_await engine::NextFrame();
      // The verdict is tested before the clock, so a reply seen in the frame the time runs out
      // still counts.
      if (_status == VERIFIED_SUCCESS) {
        errorcode = ERROR_NONE;
        engine::Log(texts_.success);
        break;
      }
      if (_status == VERIFIED_FAILED) {
        errorcode = ERROR_VERIFY;
        engine::Log(texts_.failure);
        break;
      }
      if (NetworkHelper::GetTickCount() > _last_time + kVerifyTimeout) {
        errorcode = ERROR_NETWORK;
        engine::Log(texts_.timeout);
        break;
      }
      if (_closed) break;
    }
  }
  // A disconnect seen in the same frame overrides the verdict.
  if (_closed) {
    errorcode = ERROR_NETWORK;
    engine::Log(texts_.disconnect);
  }
  Unsubscribe();
}
