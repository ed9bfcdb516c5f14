#pragma once

#include "net/transport/Crypt.h"
#include "net/transport/PacketHead.h"
#include "net/transport/ZlibStream.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>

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
// thread that queues whole packets under a lock, and sends that never block the caller.
class TcpClient {
 public:
  static constexpr size_t PH_LEN = 4;
  static constexpr size_t PACKET_ZIP_MIN = 128;
  static constexpr uint32_t PACKET_ZIP = 0x40000000;
  static constexpr uint32_t PACKET_MASK = 0xFFFF;

  TcpClient(std::string host, int port, bool compress);
  ~TcpClient();
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  // Creates the keystreams on first use and keys both directions (both start afresh); an empty key drops
  // them, leaving the client without a key.
  void SetKey(std::span<const uint8_t> key);
  bool HasKey() const { return _crypt != nullptr; }

  // Resolves, creates the socket and starts connecting. Null when that already failed (logged), and when
  // the client has no key: it never talks in clear.
  std::shared_ptr<ConnectOperation> ConnectAsync();
  // The same connect, waited for; true when connected (the receive thread then runs).
  bool Connect();
  bool Connected() const;

  // Packs a packet into a frame and sends it. A packet that cannot be framed is refused (logged) without
  // touching the outgoing keystream; without a socket the frame is lost after it was enciphered.
  void Send(std::span<const uint8_t> content);
  // Queues a whole frame for sending in order and returns at once; false without a socket or when the
  // send failed (logged, socket closed).
  bool PostSend(std::span<const uint8_t> data);
  // The oldest received packet, or none.
  std::optional<Bytes> DequeuePacket();

  // Packet to frame: compression above 128 bytes (when this client compresses), the 4-byte prefix, then
  // the outgoing keystream over the whole frame. False (logged, keystream untouched) when the payload is
  // still longer than 65535 bytes or zlib fails.
  bool PackPacket(std::span<const uint8_t> content, Bytes& frame);
  // Deciphers a payload whose prefix was already read and deciphered, and inflates it when flagged.
  // False (logged) when the zlib stream is damaged; the keystream has still advanced over the payload.
  bool UnpackPacket(uint32_t prefix, Bytes& data);
  // Deciphers one 4-byte prefix with the incoming keystream and returns it; no key means clear text.
  uint32_t DecryptPrefix(std::span<uint8_t, PH_LEN> prefix);

  // Closes and drops the socket under the client's lock; the receive thread ends at its next turn.
  void CloseSocket();
  // Stops the receive thread and any pending connect, then closes the socket; returns promptly.
  void Close();

  const std::string& Host() const { return _host; }
  int Port() const { return _port; }

 private:
  struct Socket;

  std::shared_ptr<Socket> CurrentSocket() const;
  void OnConnectCallback(const std::shared_ptr<Socket>& socket, int error);
  void CheckReceive(std::shared_ptr<Socket> socket);
  void ContinueConnect(std::shared_ptr<Socket> socket, std::shared_ptr<ConnectOperation> op, size_t next);
  bool Flush(Socket& socket);
  bool ReceiveFrame(Socket& socket, Bytes& payload);

  std::string _host;
  int _port = 0;
  std::shared_ptr<Socket> _socket;
  std::thread _thread;
  std::thread connectThread_;
  std::deque<Bytes> _rcv_queue;
  mutable std::mutex queueMutex_;
  std::unique_ptr<Crypt> _crypt;
  bool _compress = false;
  std::atomic<bool> _complete{false};
  mutable std::mutex mutex_;  // the client's lock: the socket reference and the threads
  ZlibStream sendZip_;        // main thread
  ZlibStream receiveZip_;     // receive thread
};
