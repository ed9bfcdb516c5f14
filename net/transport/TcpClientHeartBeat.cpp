/*
 * Compares the clock with the last send, receipt and ping once per frame, and either pings or
 * closes the socket. The notification methods only update this state; the loop acts on it at its
 * next step.
 */
#include "net/transport/TcpClientHeartBeat.h"

#include "engine/core/Log.h"
#include "net/transport/Net.h"
#include "net/transport/NetworkHelper.h"

const Packet::ClientPing TcpClientHeartBeat::kPacketPing;

// The shared pointer is passed by value, so the coroutine frame owns a reference.
engine::Routine TcpClientHeartBeat::Start() { return Run(shared_from_this()); }

void TcpClientHeartBeat::OnSendPacket() { _last_time_send = NetworkHelper::GetTickCount(); }

// Any packet ends the wait for a reply, not just an answer to the ping.
void TcpClientHeartBeat::OnRecvPacket() {
  _last_time_recv = NetworkHelper::GetTickCount();
  _status = Status::PING_WAIT;
}

void TcpClientHeartBeat::SendPing() { net_.Send(Packet::CLIENT_PING, kPacketPing, false); }

void TcpClientHeartBeat::Ping() {
  SendPing();
  _status = Status::PING_REPLY_WAIT;
  _last_time_wait = NetworkHelper::GetTickCount();
}

engine::Routine TcpClientHeartBeat::Run(std::shared_ptr<TcpClientHeartBeat> self) {
  engine::Log("心跳检测开始");
  self->_status = Status::PING_WAIT;
  // Starting both times at now puts the first ping 10 s away instead of making it due immediately.
  self->_last_time_send = self->_last_time_recv = NetworkHelper::GetTickCount();
  // The handler holds a weak pointer so that the subscription does not extend this object's life.
  std::weak_ptr<TcpClientHeartBeat> weak = self;
  Net& net = self->net_;
  const int subscription = net.OnDisconnectHandler.Add([weak] {
    if (auto beat = weak.lock()) beat->OnDisconnect();
  });
  for (;;) {
    if (self->_closed) break;
    // With the last receipt at 0 ms, the ping goes out just after 10000 and the socket closes just
    // after 15000 if nothing arrives.
    if (self->_status == Status::PING_WAIT &&
        NetworkHelper::GetTickCount() > self->_last_time_recv + kHeartBeatInterval) {
      self->Ping();
    } else if (self->_status == Status::PING_REPLY_WAIT &&
               NetworkHelper::GetTickCount() > self->_last_time_wait + kHeartBeatReplyTimeout) {
      net.CloseClientSocket();
      break;
    }
    if (NetworkHelper::GetTickCount() > self->_last_time_send + kHeartBeatInterval) self->Ping();
    co_await engine::NextFrame();
  }
  net.OnDisconnectHandler.Remove(subscription);
  engine::Log("心跳检测结束");
}
