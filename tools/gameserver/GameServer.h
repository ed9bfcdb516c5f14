#pragma once

#include "net/transport/Crypt.h"
#include "net/transport/PacketData.h"

#include <google/protobuf/message_lite.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A loopback login and game server for tests and the run command. It speaks the client's framing with a
// frame reader and zlib codec of its own (zlib itself, not the client's codec), echoes pings, numbers its packets
// with its own sequence and acknowledges the client's, and can be told to misbehave: lose connections,
// split or merge frames, trickle bytes, refuse connections. Binds loopback addresses only.
class GameServer {
 public:
  struct Options {
    std::string bindAddress = "127.0.0.1";  // or "::1"
    int port = 0;                           // 0 picks a free port
    std::vector<uint8_t> key;               // the stream-cipher key; empty: Client::NetKey
    bool compress = true;                   // deflate packets above 128 bytes like the client
  };

  // How the server's outgoing bytes leave it.
  struct Faults {
    size_t splitBytes = 0;                    // > 0: every frame goes out in pieces of this many bytes
    std::chrono::milliseconds piecePause{0};  // pause between pieces (a slow peer)
    bool mergeFrames = false;                 // hold frames until ReleaseMerged(), then send them in one write
    bool echoPings = true;
  };

  struct Received {
    int connection;  // 1 for the first accepted connection, counting on
    PacketData packet;
  };

  // One client connection, as handlers see it.
  class Session {
   public:
    int Id() const { return id_; }
    // Sends a message with the next sequence number of this connection and its last received one as ack.
    void Send(uint16_t id, const google::protobuf::MessageLite& message);
    void SendPacket(const PacketData& packet);
    uint16_t Seq() const { return seq_; }
    uint16_t Ack() const { return ack_; }
    // What the next packet acknowledges (a server that restores a client's numbering after a reconnect).
    void SetAck(uint16_t ack) { ack_ = ack; }

   private:
    friend class GameServer;
    GameServer* server_ = nullptr;
    int id_ = 0;
    int fd_ = -1;
    Crypt crypt_;
    Bytes inbox_;  // received bytes not yet forming a whole frame (still enciphered past `deciphered_`)
    size_t deciphered_ = 0;
    uint16_t seq_ = 0;
    uint16_t ack_ = 0;
    bool open_ = true;
  };
  using Handler = std::function<void(Session&, const PacketData&)>;

  explicit GameServer(Options options);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Binds, listens and starts the server thread; false (logged) when the address cannot be bound.
  bool Start();
  void Stop();
  int Port() const { return port_; }
  std::string Address() const;  // "host:port" as the client's address lists write it

  // Stops accepting (connects are refused) and starts again on the same port.
  void StopListening();
  bool Listen();

  void SetFaults(const Faults& faults);
  // Answers packets of `id` with `handler` (on the server thread) instead of recording them only.
  void SetHandler(uint16_t id, Handler handler);
  // Drops the handler of `id`; once it returns, that handler is not running and never runs again.
  void RemoveHandler(uint16_t id);

  // Sends to the newest open connection; false when there is none.
  bool Send(uint16_t id, const google::protobuf::MessageLite& message);
  bool SendPacket(const PacketData& packet);
  // Sends a raw frame: `prefix` and `payload` as given (nothing compressed), enciphered with the
  // connection's keystream. For frames a well-behaved peer would never send.
  bool SendFrame(uint32_t prefix, const Bytes& payload);
  // Sends the frames held back by mergeFrames, all in one write.
  void ReleaseMerged();
  // Closes every open connection at once (a lost connection).
  void DropConnections();
  // Aborts every open connection: the client's next read fails with a connection reset.
  void ResetConnections();

  // Waits (real time) until `count` packets were received or `timeout` passed; true when they were.
  bool WaitForPackets(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5));
  bool WaitForConnections(int count, std::chrono::milliseconds timeout = std::chrono::seconds(5));
  bool WaitForClosed(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  std::vector<Received> Packets() const;
  int ConnectionCount() const;  // accepted so far
  int OpenConnections() const;

 private:
  struct Outgoing {
    int session;
    Bytes bytes;
    size_t sent = 0;
    std::chrono::steady_clock::time_point notBefore;
  };
  enum class ListenCommand { None, Stop, Start };

  void Run();
  void Accept();
  void ReadFrom(Session& session);
  void Dispatch(Session& session, const PacketData& packet);
  void Queue(Session& session, const PacketData& packet);
  void QueueFrame(Session& session, Bytes frame);
  void FlushOutgoing();
  void RequestDrop(bool reset);
  void CloseSession(Session& session, bool reset = false);
  Session* Newest();
  bool WaitFor(std::chrono::milliseconds timeout, const std::function<bool()>& done);
  // Runs a change of sockets on the server thread (which alone closes them) and waits for it.
  void Command(std::unique_lock<std::mutex>& lock);
  void RunCommands();
  bool OpenListener();
  void Wake();

  Options options_;
  int port_ = 0;
  int listenFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  std::thread thread_;
  bool running_ = false;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::unique_ptr<Session>> sessions_;
  std::vector<Received> received_;
  std::vector<Outgoing> outgoing_;
  std::vector<Bytes> merged_;
  std::vector<std::pair<uint16_t, Handler>> handlers_;
  Faults faults_;
  int accepted_ = 0;
  bool dropRequested_ = false;
  bool resetOnDrop_ = false;
  ListenCommand listenCommand_ = ListenCommand::None;
  bool listenResult_ = false;
  uint64_t commandsAsked_ = 0;
  uint64_t commandsDone_ = 0;
};
