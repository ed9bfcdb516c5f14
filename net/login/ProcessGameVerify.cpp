/*
 * Tries the chosen server's game addresses in random order and leaves the outcome of the last
 * attempt in errorcode. Start resets the step for each address and hands it to Verify, which
 * connects, subscribes, sends the token and waits in the base class for the reply. Network
 * failures and overload move on to the next address; success or another refusal ends the loop.
 */
#include "net/login/ProcessGameVerify.h"

#include "delivery/config/Client.h"
#include "engine/core/Log.h"
#include "net/login/LoginManager.h"
#include "net/transport/Net.h"

#include <charconv>
#include <random>

std::function<int(int, int)> ProcessGameVerify::RandomRange = [](int low, int high) {
  static std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<int>(low, high)(generator);
};

namespace {

// "host:port", split at the last ":"; false when there is no decimal 32-bit port.
bool SplitAddress(const std::string& address, std::string& host, int& port) {
  // Searching from the end lets the host itself contain colons: "a:b:80" gives host "a:b" and port
  // 80.
  size_t colon = address.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  const char* first = address.data() + colon + 1;
  const char* last = address.data() + address.size();
  auto [end, ec] = std::from_chars(first, last, port);
  // The number must fill the whole rest of the text: "host:80x" stops before the end and "host:"
  // has no digits, so both are refused. The host is written only on success.
  if (ec != std::errc() || end != last || first == last) return false;
  host = address.substr(0, colon);
  return true;
}

}  // namespace

ProcessGameVerify::ProcessGameVerify()
    : VerifyStep(10000, {"游戏服务器验证成功", "游戏服务器验证失败", "游戏服务器验证超时", "游戏服务器验证断开"},
                 true) {}

void ProcessGameVerify::Reset() {
  Unsubscribe();
  _last_time = 0;
  errorcode = ERROR_NONE;
  _closed = false;
  _status = NONE;
}

engine::Routine ProcessGameVerify::Start() {
  auto keep = shared_from_this();
  std::vector<std::string> urls = Client::GameUrls ? *Client::GameUrls : std::vector<std::string>{};
  // A Fisher-Yates shuffle on the copy, leaving the shared list untouched. With three addresses,
  // place 0 swaps with one of 0 to 2 and place 1 with 1 or 2; the last needs no draw.
  for (int i = 0; i + 1 < static_cast<int>(urls.size()); ++i)
    std::swap(urls[i], urls[RandomRange(i, static_cast<int>(urls.size()) - 1)]);
  // A server without game addresses cannot be entered: a network failure, not a success.
  errorcode = ERROR_NETWORK;
  if (urls.empty()) engine::LogError("游戏服务器验证失败：没有游戏服务器地址");
  for (const std::string& address : urls) {
    Reset();
    std::string host;
    int port = 0;
    if (!SplitAddress(address, host, port)) {
      engine::LogError("[ProcessGameVerify] skipped the malformed game address {}", address);
      // Reset has just cleared the code to ERROR_NONE; without this, a list ending in a malformed
      // address would look like a success.
      errorcode = ERROR_NETWORK;
      continue;
    }
    co_await Verify(host, port);
    if (errorcode == ERROR_NONE) break;
    LoginManager* login = LoginManager::Instance();
    // The base class reports only that the server refused; the reason is read from the login
    // manager. If the manager is gone, the refusal counts as final.
    if (errorcode == ERROR_VERIFY &&
        (!login || login->errorcode_verify != LoginManager::ErrorCodeVerify::VERIFY_ERROR_GAME_OVERLOAD))
      break;
  }
}

engine::Routine ProcessGameVerify::Verify(std::string host, int port) {
  auto keep = shared_from_this();
  engine::Log("游戏服务器[{}:{}]连接中...", host, port);
  Net* net = Net::Instance();
  if (net) co_await net->Open(host, port);
  if (!net || !net->Connected) {
    errorcode = ERROR_NETWORK;
    engine::Log("游戏服务器[{}:{}]连接失败", host, port);
    co_return;
  }
  engine::Log("游戏服务器[{}:{}]连接成功", host, port);
  Subscribe();
  engine::Log("游戏服务器验证中...");
  if (LoginManager* login = LoginManager::Instance()) login->GameVerifyReq(true);
  co_await WaitForReply();
}
