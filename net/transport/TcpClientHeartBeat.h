#pragma once

#include "engine/core/Routine.h"
#include "net/protocol/Packet.pb.h"

#include <cstdint>
#include <memory>

class Net;

// Keeps an established connection alive and finds a silent one: a ping after 10 s without a receipt or
// without a send, and the socket closed when nothing at all arrives within 5 s of a ping.
class TcpClientHeartBeat : public std::enable_shared_from_this<TcpClientHeartBeat> {
 public:
  static constexpr uint64_t kHeartBeatInterval = 10000;
  static constexpr uint64_t kHeartBeatReplyTimeout = 5000;
  static const Packet::ClientPing kPacketPing;

  enum class Status { NONE = 0, PING_WAIT = 1, PING_REPLY_WAIT = 2 };

  explicit TcpClientHeartBeat(Net& net) : net_(net) {}

  // The heartbeat routine, resumed once per frame; it keeps this object alive while it runs.
  engine::Routine Start();
  void OnSendPacket();
  void OnRecvPacket();
  void SendPing();
  // Both end the routine at its next step.
  void Close() { _closed = true; }
  void OnDisconnect() { _closed = true; }
  Status status() const { return _status; }

 private:
  static engine::Routine Run(std::shared_ptr<TcpClientHeartBeat> self);
  void Ping();

  Net& net_;
  uint64_t _last_time_send = 0;
  uint64_t _last_time_recv = 0;
  uint64_t _last_time_wait = 0;
  bool _closed = false;
  Status _status = Status::NONE;
};
