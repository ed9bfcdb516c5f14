/*
 * Repeats the game server's verification over the existing client after a connection loss, leaving
 * the verdict in errorcode.
 */
#include "net/login/ProcessGameReverify.h"

#include "engine/core/Log.h"
#include "net/login/LoginManager.h"
#include "net/transport/Net.h"

ProcessGameReverify::ProcessGameReverify()
    : VerifyStep(
          5000,
          {"游戏服务器重新验证成功", "游戏服务器重新验证失败", "游戏服务器重新验证超时", "游戏服务器重新验证断开"},
          true) {}

engine::Routine ProcessGameReverify::Start() {
  auto keep = shared_from_this();
  Subscribe();
  engine::Log("游戏服务器重新连接中...");
  Net* net = Net::Instance();
  if (net) {
    net->ResetSeqAndWaitRestore();
    co_await net->Connect();
  }
  if (!net || !net->Connected) {
    errorcode = ERROR_NETWORK;
    engine::Log("游戏服务器重新连接失败");
    // WaitForReply normally drops the subscriptions; this path never reaches it.
    Unsubscribe();
    co_return;
  }
  engine::Log("游戏服务器重新连接成功");
  engine::Log("游戏服务器重新验证中...");
  // The flag is raised only around this one request, so packets sent later do not take the
  // re-verification's sequence number.
  net->SetUseReverifyingSeq(true);
  if (LoginManager* login = LoginManager::Instance()) login->GameVerifyReq(false);
  net->SetUseReverifyingSeq(false);
  co_await WaitForReply();
}
