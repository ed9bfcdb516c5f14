/*
 * Connects to a login server, sends the account request and leaves the verdict in errorcode. The
 * connection gets a shared list of its own, and an empty list is passed on like any other.
 */
#include "net/login/ProcessLoginVerify.h"

#include "delivery/config/Client.h"
#include "engine/core/Log.h"
#include "net/login/LoginManager.h"
#include "net/transport/Net.h"

ProcessLoginVerify::ProcessLoginVerify()
    : VerifyStep(20000, {"登录服务器验证成功", "登录服务器验证失败", "登录服务器验证超时", "登录服务器验证断开"},
                 false) {}

engine::Routine ProcessLoginVerify::Start() {
  auto keep = shared_from_this();
  // A copy: the list belongs to the server list, and the connection shuffles what it is given.
  auto urls =
      std::make_shared<std::vector<std::string>>(Client::LoginUrls ? *Client::LoginUrls : std::vector<std::string>{});
  engine::Log("登录服务器连接中...");
  Net* net = Net::Instance();
  if (net) co_await net->Open(urls);
  if (!net || !net->Connected) {
    errorcode = ERROR_NETWORK;
    engine::Log("登录服务器连接失败");
    co_return;
  }
  engine::Log("登录服务器连接成功");
  // Subscribed before the request goes out, so the verdict event finds a listener; the
  // failed-connection return above has nothing to unsubscribe.
  Subscribe();
  engine::Log("登录服务器验证中...");
  if (LoginManager* login = LoginManager::Instance()) login->LoginVerifyReq();
  co_await WaitForReply();
}
