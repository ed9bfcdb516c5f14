/*
 * Carries an admitted client from the accepted token to the role list, as a small state machine.
 * The setters and the queue panel's cancel button only change _status; the routines poll it once
 * per frame. Start tests the stages in order, so a step already at QUEUE or READY skips the
 * earlier ones, and a cancelled step runs past all of them without asking for roles.
 */
#include "net/login/ProcessGameEnter.h"

#include "engine/core/Log.h"
#include "net/login/LoginManager.h"
#include "net/login/LoginQueueUI.h"
#include "net/login/RoleController.h"
#include "net/protocol/Packet.pb.h"
#include "net/transport/Net.h"
#include "net/transport/NetworkHelper.h"
#include "services/LanguageService.h"
#include "ui/UI_Waiting_Panel_Manager.h"

namespace {

std::string QueueText(int waitNumber) {
  engine::FormatArg args[] = {static_cast<int64_t>(waitNumber)};
  return LanguageService::Instance().GetFromFileWithParam(TextType::HINT, 39, args);
}

}  // namespace

void ProcessGameEnter::Wait() {
  // Takes effect only on a fresh step, so a late call cannot pull a queued, ready or cancelled one
  // back.
  if (_status == NONE) _status = WAIT;
}

void ProcessGameEnter::Queue(int waitnum) {
  // The number is stored in every state; while already queued this is the whole effect, and
  // StartQueue shows it at its next refresh.
  _wait_number = waitnum;
  if (_status == NONE || _status == WAIT) _status = QUEUE;
}

void ProcessGameEnter::Ready() {
  // Cancelling is final: an admission arriving after the cancel must not start the role request.
  if (_status != CANCEL) _status = READY;
}

void ProcessGameEnter::QueueInfoReq() {
  if (Net* net = Net::Instance()) net->Send(Packet::QUEUEINFO_REQ, Packet::QueueInfoReq(), true);
}

engine::Routine ProcessGameEnter::Start() {
  auto keep = shared_from_this();
  if (_status == WAIT) co_await StartWait();
  if (_status == QUEUE) co_await StartQueue();
  if (_status == READY) RoleController::Instance()->ListRole();
}

engine::Routine ProcessGameEnter::StartWait() {
  auto keep = shared_from_this();
  engine::Log("游戏等待开始");
  UI_Waiting_Panel_Manager::GetInstance()->ShowUI(static_cast<int>(FloatType::NETCONNECTING));
  while (_status == WAIT) co_await engine::NextFrame();
  UI_Waiting_Panel_Manager::GetInstance()->HideUI(static_cast<int>(FloatType::NETCONNECTING));
  engine::Log("游戏等待结束");
}

engine::Routine ProcessGameEnter::StartQueue() {
  auto keep = shared_from_this();
  engine::Log("游戏排队开始");
  std::weak_ptr<ProcessGameEnter> self = weak_from_this();
  LoginQueueUI::Instance().ShowLoginQueueUI(QueueText(_wait_number), [self](engine::GameObject*) {
    // The status changes before UnLogin runs, so the queue loop ends at its next frame. The weak
    // pointer keeps the panel's callback from holding the step alive.
    if (auto step = self.lock()) step->_status = CANCEL;
    if (LoginManager* login = LoginManager::Instance()) login->UnLogin();
  });
  _last_time_sync = _last_time_refresh = NetworkHelper::GetTickCount();
  for (;;) {
    co_await engine::NextFrame();
    if (_status != QUEUE) {
      LoginQueueUI::Instance().CloseNoticeUI();
      engine::Log("游戏排队结束");
      co_return;
    }
    uint64_t now = NetworkHelper::GetTickCount();
    // The comparison is strict: after a refresh at tick 10000 the next comes in the first frame at
    // 11001 or later, and the interval then counts from that frame.
    if (now > _last_time_refresh + kPannelRefreshInterval) {
      LoginQueueUI::Instance().UpdateContent(QueueText(_wait_number));
      _last_time_refresh = now;
    }
    if (now > _last_time_sync + kQueueSyncInterval) {
      QueueInfoReq();
      _last_time_sync = now;
    }
  }
}
