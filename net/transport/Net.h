#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "net/transport/PacketData.h"

#include <google/protobuf/message_lite.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TcpClient;
class TcpClientHeartBeat;

// Callbacks without arguments; subscribers add themselves and remove themselves by the number Add gave.
class NetEvent {
 public:
  int Add(std::function<void()> callback);
  void Remove(int id);
  // Calls every subscriber in subscription order; one that subscribes or leaves meanwhile is safe.
  void Invoke();

 private:
  std::vector<std::pair<int, std::function<void()>>> callbacks_;
  int next_ = 1;
};

// The client's one connection to a login or game server: 16-bit sequence and acknowledgement numbers, the
// retransmit queue, the per-frame drain that dispatches received packets, the disconnect event and the
// heartbeat. A component on the scene object "Net", kept across scene loads. Main thread only.
class Net : public engine::Component {
 public:
  // The living instance: found in the loaded scenes or created on a new object "Net". Null without an engine.
  static Net* Instance();

  // Connects to the first server of the list that accepts ("host:port" entries, shuffled in place);
  // Connected tells the outcome. Entries that do not split into a host and a decimal port are skipped (logged).
  engine::Routine Open(std::shared_ptr<std::vector<std::string>> urls);
  // Replaces the current client (closing it) with one for this server and connects it.
  engine::Routine Open(std::string host, int port);
  // Keys and connects the current client again, keeping the queue and the counters. Without a valid key
  // it does not connect (logged) and Connected is false.
  engine::Routine Connect();
  // Ends the connection silently and resets the queue, the counters and the heartbeat.
  void Close();
  // Closes the socket only; the loss surfaces as one disconnect event on the next frame.
  void Disconnect();

  // Numbers, serialises and sends a message; with `retrans` it is kept until acknowledged. A message that
  // does not serialise, or that the client refuses to frame, is not sent (logged) and not kept; its
  // sequence number stays taken. While a re-verification runs (ResetSeqAndWaitRestore to RetransCmd) every
  // message but the re-verification's own is held, unnumbered, and goes out with RetransCmd.
  void Send(uint16_t msgid, const google::protobuf::MessageLite& msg, bool retrans);
  // Sends a packet that is already serialised; lost without a client. False only when the client refuses
  // to frame it (logged).
  bool Send(std::span<const uint8_t> data);
  // Resends every queued packet with fresh sequence numbers, oldest first, then sends the held messages in
  // the order they were given, numbered on, keeping those with retransmission; ends the hold.
  void RetransCmd();
  // The next received packet restores the own sequence number, and messages are held until RetransCmd. Held
  // messages without retransmission that an earlier re-verification left are dropped: like any message
  // sent over a broken connection, they are lost.
  void ResetSeqAndWaitRestore();
  void SetUseReverifyingSeq(bool flag) { _use_reverifying_seq = flag; }
  void StartHeartBeat();
  void CloseHeartBeat();

  // Bookkeeping (restored sequence, acknowledgement, queue trim) and dispatch of one received packet.
  void OnRecvPacket(const PacketData& packet);
  // Raises the disconnect event once when the socket of a connected client has gone.
  void CheckClientClose();
  void OnDisconnect() { OnDisconnectHandler.Invoke(); }
  // Closes the current client's socket (the heartbeat's time-out); nothing without a client.
  void CloseClientSocket();

  // The stream-cipher key handed to every connection; set from the client configuration (Client::NetKey).
  void SetCipher(std::vector<uint8_t> key) { _cipher = std::move(key); }

  bool HasClient() const { return _client != nullptr; }
  uint16_t Seq() const { return _seq; }
  uint16_t Ack() const { return _ack; }
  const std::deque<PacketData>& SendQueue() const { return _snd_queue; }
  const TcpClientHeartBeat* HeartBeat() const { return _client_heartbeat.get(); }

  NetEvent OnDisconnectHandler;
  bool Connected = false;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Held {
    PacketData packet;
    bool retrans;
  };
  // Gives the packet the next sequence number and the current acknowledgement, then sends it.
  bool SendNumbered(PacketData& packet);

  std::shared_ptr<TcpClient> _client;
  std::shared_ptr<TcpClientHeartBeat> _client_heartbeat;
  bool _seq_restore_wait = false;
  bool _use_reverifying_seq = false;
  uint16_t _seq = 0;
  uint16_t _ack = 0;
  std::deque<PacketData> _snd_queue;
  bool _hold = false;
  std::deque<Held> _held;  // messages given while a re-verification runs, in order
  std::vector<uint8_t> _cipher;
};
