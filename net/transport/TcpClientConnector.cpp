/*
 * Waits and polls by yielding one frame at a time. The attempt counter is never reset, so a second
 * run only gets the attempts left over.
 */
#include "net/transport/TcpClientConnector.h"

#include "engine/core/Log.h"
#include "net/transport/NetworkHelper.h"
#include "net/transport/TcpClient.h"

engine::Routine TcpClientConnector::Connect() {
  while (_times_tryopen < static_cast<int>(_time_tryopen.size())) {
    const uint64_t wait = _time_tryopen[_times_tryopen] * 1000;
    ++_times_tryopen;
    _last_time = NetworkHelper::GetTickCount();
    while (NetworkHelper::GetTickCount() < _last_time + wait) co_await engine::NextFrame();

    engine::Log("第{0}次尝试连接...", _times_tryopen);
    auto pending = _client.ConnectAsync();
    if (!pending) continue;
    _last_time = NetworkHelper::GetTickCount();
    while (!pending->IsCompleted() && NetworkHelper::GetTickCount() < _last_time + kConnectTimeout)
      co_await engine::NextFrame();

    // Completion also covers a failed connect, so the client's own state decides.
    if (_client.Connected()) {
      Connected = true;
      co_return;
    }
    // Joins a worker that is still connecting before the next attempt.
    _client.Close();
  }
}
