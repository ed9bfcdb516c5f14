#pragma once

#include "net/transport/Crypt.h"
#include "net/transport/PacketHead.h"
#include "net/transport/ZlibStream.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

// A connect started by TcpClient::ConnectAsync; it completes on the calling thread or on a worker thread.
class ConnectOperation {
 public:
  bool IsCompleted() const { return completed_.load(); }
  // Blocks until the connect has completed.
  void Wait() const { completed_.wait(false); }

 private:
  friend class TcpClient;
  void Complete() {
    completed_.store(true);
    completed_.notify_all();
  }
  std::atomic<bool> completed_{false};
};

// The socket side of one connection to a login or game server: framing, cipher, compression, a receive
// thread that queues whole packets in batches under a lock, and sends that never block the caller.
// ConnectAsync, Connect, Send, DequeuePacket and Close belong to the thread that owns the client (the main
// thread); the client's own thread connects when the connect is pending and then receives.
class TcpClient {
 public:
  static constexpr size_t PH_LEN = 4;
  static constexpr size_t PACKET_ZIP_MIN = 128;
  static constexpr uint32_t PACKET_ZIP = 0x40000000;
  static constexpr uint32_t PACKET_MASK = 0xFFFF;
  // The most bytes a compressed payload may inflate to; a payload that inflates to more is dropped.
  static constexpr size_t PACKET_INFLATED_MAX = 1 << 20;

  TcpClient(std::string host, int port, bool compress);
  ~TcpClient();
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  // Creates the keystreams on first use and keys both directions (both start afresh). An empty key is
  // refused (logged): the client keeps the key it had, and without one it never connects.
  void SetKey(std::span<const uint8_t> key);
  bool HasKey() const { return _crypt != nullptr; }

  // Resolves, creates the socket and starts connecting. Null when that already failed (logged), and when
  // the client has no key: it never talks in clear.
  std::shared_ptr<ConnectOperation> ConnectAsync();
  // The same connect, waited for; true when connected (the receive thread then runs).
  bool Connect();
  bool Connected() const;

  // Packs a packet into a frame and sends it. False when the packet cannot be framed (logged, outgoing
  // keystream untouched); true once framed, even when there is no socket to take it and it is lost.
  bool Send(std::span<const uint8_t> content);
  // Queues a whole frame for sending in order and returns at once; false without a socket or when the
  // send failed (logged, socket closed).
  bool PostSend(std::span<const uint8_t> data);
  // The oldest received packet, or none. Takes the queue's lock only when the batch it drains is used up.
  std::optional<Bytes> DequeuePacket();

  // Packet to frame: compression above 128 bytes (when this client compresses), the 4-byte prefix, then
  // the outgoing keystream over the whole frame. False (logged, keystream untouched) when the payload is
  // still longer than 65535 bytes or compression fails.
  bool PackPacket(std::span<const uint8_t> content, Bytes& frame);
  // Deciphers a payload whose prefix was already read and deciphered, and inflates it when flagged.
  // False (logged) when the zlib stream is damaged or inflates to more than PACKET_INFLATED_MAX; the
  // keystream has still advanced over the payload.
  bool UnpackPacket(uint32_t prefix, Bytes& data);
  // Deciphers one 4-byte prefix with the incoming keystream and returns it; no key means clear text.
  uint32_t DecryptPrefix(std::span<uint8_t, PH_LEN> prefix);
  // The receive thread's work on bytes as they arrive: deciphers them, cuts out every frame they complete
  // (a frame may span calls), unpacks each and queues the packets in one batch. A frame that does not
  // unpack is dropped (logged). Only for a client without a receive thread; that thread calls it itself.
  void ReceiveBytes(std::span<const uint8_t> bytes);

  // Closes and drops the socket under the client's lock; the receive thread ends at its next turn.
  void CloseSocket();
  // Stops the client's thread (a pending connect or the receive loop), then closes the socket; returns
  // promptly.
  void Close();

  const std::string& Host() const { return _host; }
  int Port() const { return _port; }

 private:
  struct Socket;
  // Packets laid end to end, oldest first: a batch costs no allocation per packet.
  struct PacketBatch {
    Bytes bytes;
    std::vector<size_t> ends;
    void Clear() {
      bytes.clear();
      ends.clear();
    }
  };

  std::shared_ptr<Socket> CurrentSocket() const;
  bool OnConnectCallback(const std::shared_ptr<Socket>& socket, int error);
  void ConnectThenReceive(std::shared_ptr<Socket> socket, std::shared_ptr<ConnectOperation> op, size_t next);
  void CheckReceive(std::shared_ptr<Socket> socket);
  void TakeFrames(size_t received);
  bool Inflate(std::span<const uint8_t> payload, Bytes& out);
  bool Flush(Socket& socket);

  std::string _host;
  int _port = 0;
  std::shared_ptr<Socket> _socket;
  std::thread _thread;     // started and joined by the owner's thread only
  PacketBatch _rcv_queue;  // received and not yet taken by the owner
  mutable std::mutex queueMutex_;
  PacketBatch drained_;  // owner's thread: the batch DequeuePacket hands out
  size_t drainedNext_ = 0;
  std::unique_ptr<Crypt> _crypt;
  bool _compress = false;
  std::atomic<bool> _complete{false};
  mutable std::mutex mutex_;  // the client's lock: the socket reference
  ZlibStream sendZip_;        // owner's thread
  ZlibStream receiveZip_;     // receive side
  Bytes received_;            // receive side: deciphered bytes, from the start of a frame not yet complete
  size_t receivedUsed_ = 0;
  PacketBatch batch_;  // receive side: the packets of one read
};
