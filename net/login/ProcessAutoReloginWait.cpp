#include "net/login/ProcessAutoReloginWait.h"

#include "engine/core/Log.h"
#include "net/login/LoginManager.h"
#include "net/transport/Net.h"

engine::Routine ProcessAutoReloginWait::Start() {
  auto keep = shared_from_this();
  _canceled = false;
  _closed = false;
  engine::Log("等待自动重登开始");
  std::weak_ptr<ProcessAutoReloginWait> self = weak_from_this();
  Net* net = Net::Instance();
  int subscription = net ? net->OnDisconnectHandler.Add([self] {
    if (auto watcher = self.lock()) watcher->OnDisconnect();
  })
                         : 0;
  while (!_closed && !_canceled) co_await engine::NextFrame();
  if (Net* now = Net::Instance(); now && subscription) now->OnDisconnectHandler.Remove(subscription);
  engine::Log("等待自动重登结束");
  if (!_canceled)
    if (LoginManager* login = LoginManager::Instance()) login->Relogin();
}

engine::Routine ProcessDataRetrans::Start() {
  auto keep = shared_from_this();
  if (Net* net = Net::Instance()) net->RetransCmd();
  Success = true;
  // Ends in the frame of the re-verification's verdict, so the re-login starts its new watcher before the
  // connection's next check: a frame between them would let a loss raise its one disconnect event while
  // nobody listens, and a logout notice close the old watcher instead of the new one.
  co_return;
}
