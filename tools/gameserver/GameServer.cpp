/*
 * Runs a TCP game server on a loopback address with one thread that polls its sockets. Incoming
 * bytes are deciphered, cut into frames, inflated when flagged, parsed, recorded and handed to a
 * handler; outgoing packets take the reverse way into a queue that the thread sends from. Calls
 * from other threads change the shared state under one mutex and write to a pipe to wake the poll.
 * A condition variable tells waiting callers about packets, connections, closings and finished
 * commands. The thread holds the mutex except while it polls, so handlers run with it locked.
 */
#include "tools/gameserver/GameServer.h"

#include "delivery/config/Client.h"
#include "engine/core/Log.h"
#include "net/protocol/Packet.pb.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// A frame is a 4-byte little-endian prefix and its payload. The low 16 bits hold the payload's
// length and kZipFlag marks it as compressed: 300 bytes give 2C 01 00 00, or 2C 01 00 40 when
// compressed.
constexpr size_t kPrefix = 4;
constexpr uint32_t kZipFlag = 0x40000000;
constexpr size_t kZipMin = 128;
// A payload that inflates to more than this makes uncompress fail, and its frame is skipped.
constexpr size_t kInflatedMax = 1 << 20;

void SetNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Built byte by byte, so the result does not depend on the machine's byte order.
uint32_t ReadPrefix(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

void GameServer::Session::Send(uint16_t id, const google::protobuf::MessageLite& message) {
  std::string body = message.SerializeAsString();
  // The two zeros are placeholders; SendPacket fills in the sequence and acknowledge numbers.
  SendPacket(PacketData(PacketHead(id, 0, 0), Bytes(body.begin(), body.end())));
}

void GameServer::Session::SendPacket(const PacketData& packet) {
  // Works on a copy, and overwrites whatever numbers the caller put in the head. `ack_` is the
  // number of the last packet received on this session.
  PacketData numbered = packet;
  numbered._head._seq = ++seq_;
  numbered._head._ack = ack_;
  server_->Queue(*this, numbered);
}

GameServer::GameServer(Options options) : options_(std::move(options)) {
  if (options_.key.empty()) options_.key = Client::NetKey;
  // OpenListener replaces a 0 here with the port it got, so a later Listen after StopListening
  // asks for that same port again.
  port_ = options_.port;
}

GameServer::~GameServer() { Stop(); }

std::string GameServer::Address() const { return options_.bindAddress + ":" + std::to_string(port_); }

bool GameServer::OpenListener() {
  const bool v6 = options_.bindAddress.find(':') != std::string::npos;
  sockaddr_storage storage{};
  socklen_t length = 0;
  if (v6) {
    auto* a = reinterpret_cast<sockaddr_in6*>(&storage);
    a->sin6_family = AF_INET6;
    a->sin6_port = htons(static_cast<uint16_t>(port_));
    if (::inet_pton(AF_INET6, options_.bindAddress.c_str(), &a->sin6_addr) != 1 || !IN6_IS_ADDR_LOOPBACK(&a->sin6_addr))
      return false;
    length = sizeof(sockaddr_in6);
  } else {
    auto* a = reinterpret_cast<sockaddr_in*>(&storage);
    a->sin_family = AF_INET;
    a->sin_port = htons(static_cast<uint16_t>(port_));
    if (::inet_pton(AF_INET, options_.bindAddress.c_str(), &a->sin_addr) != 1 ||
        (ntohl(a->sin_addr.s_addr) >> 24) != 127)
      return false;
    length = sizeof(sockaddr_in);
  }
  int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
  if (::bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0 || ::listen(fd, 16) != 0) {
    ::close(fd);
    return false;
  }
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length);
  port_ = ntohs(v6 ? reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port
                   : reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
  // Accept loops until no connection is left, which would block on a blocking listener.
  SetNonBlocking(fd);
  listenFd_ = fd;
  return true;
}

bool GameServer::Start() {
  if (running_) return true;
  if (!OpenListener()) {
    engine::LogError("[GameServer] cannot listen on {}", Address());
    return false;
  }
  // Both ends are non-blocking: Wake must not hang on a full pipe, and the loop that drains it has
  // to end when it is empty.
  if (::pipe2(wakeFds_, O_CLOEXEC | O_NONBLOCK) != 0) {
    ::close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  // Set before the thread starts, because Run leaves as soon as it reads false.
  running_ = true;
  thread_ = std::thread(&GameServer::Run, this);
  return true;
}

void GameServer::Stop() {
  {
    // The lock is released before the join, since Run needs it to see the flag.
    std::lock_guard lock(mutex_);
    if (!running_) return;
    running_ = false;
  }
  Wake();
  thread_.join();
  // No lock is needed against Run here, as its thread has ended.
  for (auto& s : sessions_) ::close(s->fd_);
  sessions_.clear();
  if (listenFd_ >= 0) ::close(listenFd_);
  listenFd_ = -1;
  ::close(wakeFds_[0]);
  ::close(wakeFds_[1]);
}

void GameServer::Wake() {
  uint8_t one = 1;
  // A failed write to a full pipe does no harm: the unread bytes already wake the poll.
  [[maybe_unused]] ssize_t n = ::write(wakeFds_[1], &one, 1);
}

// Waits until the server's thread has carried out the request the caller stored under `lock`.
// Tickets let several callers wait at once: with tickets 3 and 4 asked, one RunCommands sets the
// done count to 4 and releases both. A server that is not running returns at once.
void GameServer::Command(std::unique_lock<std::mutex>& lock) {
  uint64_t ticket = ++commandsAsked_;
  Wake();
  changed_.wait(lock, [&] { return commandsDone_ >= ticket || !running_; });
}

void GameServer::StopListening() {
  std::unique_lock lock(mutex_);
  listenCommand_ = ListenCommand::Stop;
  Command(lock);
}

bool GameServer::Listen() {
  std::unique_lock lock(mutex_);
  listenCommand_ = ListenCommand::Start;
  Command(lock);
  // The wait took the lock again, so this still reads the result under it.
  return listenResult_;
}

void GameServer::DropConnections() { RequestDrop(false); }

void GameServer::ResetConnections() { RequestDrop(true); }

void GameServer::RequestDrop(bool reset) {
  std::unique_lock lock(mutex_);
  dropRequested_ = true;
  resetOnDrop_ = reset;
  Command(lock);
}

void GameServer::RunCommands() {
  if (dropRequested_) {
    // Only marks the sessions as closed; Run releases them at the start of its next pass.
    for (auto& s : sessions_) CloseSession(*s, resetOnDrop_);
    dropRequested_ = false;
  }
  if (listenCommand_ == ListenCommand::Stop && listenFd_ >= 0) {
    ::close(listenFd_);
    listenFd_ = -1;
  } else if (listenCommand_ == ListenCommand::Start) {
    // Asking to listen while the listener is already open counts as success.
    listenResult_ = listenFd_ >= 0 || OpenListener();
  }
  listenCommand_ = ListenCommand::None;
  if (commandsDone_ != commandsAsked_) {
    // Updated after the work above, so a released caller finds its request done.
    commandsDone_ = commandsAsked_;
    changed_.notify_all();
  }
}

void GameServer::SetFaults(const Faults& faults) {
  std::lock_guard lock(mutex_);
  faults_ = faults;
}

void GameServer::SetHandler(uint16_t id, Handler handler) {
  std::lock_guard lock(mutex_);
  // Keeps at most one handler per id; the new one replaces the old.
  std::erase_if(handlers_, [&](const auto& h) { return h.first == id; });
  handlers_.emplace_back(id, std::move(handler));
}

void GameServer::RemoveHandler(uint16_t id) {
  std::lock_guard lock(mutex_);
  std::erase_if(handlers_, [&](const auto& h) { return h.first == id; });
}

GameServer::Session* GameServer::Newest() {
  // Sessions are stored in the order they were accepted, so the search from the back finds the
  // newest open one. The caller must hold `mutex_`.
  for (auto it = sessions_.rbegin(); it != sessions_.rend(); ++it)
    if ((*it)->open_) return it->get();
  return nullptr;
}

bool GameServer::Send(uint16_t id, const google::protobuf::MessageLite& message) {
  std::lock_guard lock(mutex_);
  Session* s = Newest();
  if (!s) return false;
  s->Send(id, message);
  return true;
}

bool GameServer::SendPacket(const PacketData& packet) {
  std::lock_guard lock(mutex_);
  Session* s = Newest();
  if (!s) return false;
  s->SendPacket(packet);
  return true;
}

// Sends a prefix that need not match the payload, for malformed frames. It is still enciphered, so
// the client's keystream stays in step, but it gets no sequence number.
bool GameServer::SendFrame(uint32_t prefix, const Bytes& payload) {
  std::lock_guard lock(mutex_);
  Session* s = Newest();
  if (!s) return false;
  Bytes frame(kPrefix);
  for (size_t i = 0; i < kPrefix; ++i) frame[i] = static_cast<uint8_t>(prefix >> (8 * i));
  frame.insert(frame.end(), payload.begin(), payload.end());
  s->crypt_.Encrypt(frame);
  QueueFrame(*s, std::move(frame));
  return true;
}

void GameServer::Queue(Session& session, const PacketData& packet) {
  Bytes content = packet.ToArray();
  uint32_t flag = 0;
  if (options_.compress && content.size() > kZipMin) {
    // compressBound gives the worst-case size, so the buffer cannot be too small. If compression
    // fails all the same, the content goes out as it is, without the flag.
    Bytes zipped(compressBound(static_cast<uLong>(content.size())));
    uLongf size = static_cast<uLongf>(zipped.size());
    if (compress2(zipped.data(), &size, content.data(), static_cast<uLong>(content.size()), Z_DEFAULT_COMPRESSION) ==
        Z_OK) {
      zipped.resize(size);
      content = std::move(zipped);
      flag = kZipFlag;
    }
  }
  uint32_t prefix = flag | static_cast<uint32_t>(content.size() & 0xFFFF);
  Bytes frame(kPrefix);
  for (size_t i = 0; i < kPrefix; ++i) frame[i] = static_cast<uint8_t>(prefix >> (8 * i));
  frame.insert(frame.end(), content.begin(), content.end());
  // The prefix is enciphered too. The keystream runs on from frame to frame, so frames must leave
  // in the order in which they pass through here.
  session.crypt_.Encrypt(frame);
  QueueFrame(session, std::move(frame));
}

void GameServer::QueueFrame(Session& session, Bytes frame) {
  // Held back until ReleaseMerged joins them.
  if (faults_.mergeFrames) {
    merged_.push_back(std::move(frame));
    return;
  }
  auto at = std::chrono::steady_clock::now();
  // A piece is never due before the one queued ahead of it, which keeps the byte order.
  if (!outgoing_.empty()) at = std::max(at, outgoing_.back().notBefore);
  // With splitBytes 4 a frame of 10 bytes becomes pieces of 4, 4 and 2, each due one piecePause
  // after the piece before it. With 0 the frame stays whole.
  size_t piece = faults_.splitBytes ? faults_.splitBytes : frame.size();
  for (size_t offset = 0; offset < frame.size(); offset += piece) {
    size_t n = std::min(piece, frame.size() - offset);
    if (offset) at += faults_.piecePause;
    outgoing_.push_back({session.id_, Bytes(frame.begin() + offset, frame.begin() + offset + n), 0, at});
  }
  Wake();
}

void GameServer::ReleaseMerged() {
  std::lock_guard lock(mutex_);
  Session* s = Newest();
  if (!s || merged_.empty()) return;
  Bytes all;
  for (auto& f : merged_) all.insert(all.end(), f.begin(), f.end());
  merged_.clear();
  // One queue entry for all frames, so they are handed to the socket together.
  outgoing_.push_back({s->id_, std::move(all), 0, std::chrono::steady_clock::now()});
  Wake();
}

void GameServer::FlushOutgoing() {
  auto now = std::chrono::steady_clock::now();
  while (!outgoing_.empty()) {
    Outgoing& out = outgoing_.front();
    // The first piece that is not due holds back everything behind it, for other sessions as well.
    if (out.notBefore > now) return;
    auto it = std::find_if(sessions_.begin(), sessions_.end(), [&](auto& s) { return s->id_ == out.session; });
    if (it == sessions_.end() || !(*it)->open_) {
      outgoing_.erase(outgoing_.begin());
      continue;
    }
    ssize_t n =
        ::send((*it)->fd_, out.bytes.data() + out.sent, out.bytes.size() - out.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    // The socket's buffer is full; the piece stays in front and is tried again on a later pass.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n < 0) {
      // This clears `open_`, so the next round drops the piece through the check above.
      CloseSession(**it);
      continue;
    }
    out.sent += static_cast<size_t>(n);
    if (out.sent == out.bytes.size()) outgoing_.erase(outgoing_.begin());
  }
}

void GameServer::Accept() {
  for (;;) {
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    auto session = std::make_unique<Session>();
    session->server_ = this;
    session->id_ = ++accepted_;
    session->fd_ = fd;
    // The key is set before the session is first polled, so even its first byte is deciphered.
    session->crypt_.SetKey(options_.key);
    sessions_.push_back(std::move(session));
    changed_.notify_all();
  }
}

void GameServer::ReadFrom(Session& session) {
  uint8_t buffer[16384];
  bool peerGone = false;
  for (;;) {
    ssize_t n = ::recv(session.fd_, buffer, sizeof(buffer), 0);
    if (n < 0 && errno == EINTR) continue;
    // Closing waits until the end of the method, so that complete frames which arrived before the
    // peer left are still dispatched.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) peerGone = true;
    if (n <= 0) break;
    // The keystream covers every byte in order, so bytes are deciphered as they come.
    size_t start = session.inbox_.size();
    session.inbox_.insert(session.inbox_.end(), buffer, buffer + n);
    session.crypt_.Decrpty(std::span<uint8_t>(session.inbox_.data() + start, static_cast<size_t>(n)));
  }
  size_t used = 0;
  while (session.inbox_.size() - used >= kPrefix) {
    uint32_t prefix = ReadPrefix(session.inbox_.data() + used);
    size_t length = prefix & 0xFFFF;
    // An incomplete frame stays in the inbox: with a length of 20 and only 10 payload bytes there,
    // parsing stops until more arrive.
    if (session.inbox_.size() - used - kPrefix < length) break;
    std::span<const uint8_t> payload(session.inbox_.data() + used + kPrefix, length);
    used += kPrefix + length;
    Bytes inflated;
    if (prefix & kZipFlag) {
      inflated.resize(kInflatedMax);
      uLongf size = static_cast<uLongf>(inflated.size());
      // `used` is already past this frame, so a payload that does not inflate is skipped and the
      // next frame is read.
      if (uncompress(inflated.data(), &size, payload.data(), static_cast<uLong>(payload.size())) != Z_OK) continue;
      inflated.resize(size);
      // The span now points into `inflated`, which has to live until the packet is parsed.
      payload = inflated;
    }
    if (auto packet = PacketData::FromBytes(payload)) Dispatch(session, *packet);
  }
  session.inbox_.erase(session.inbox_.begin(), session.inbox_.begin() + static_cast<std::ptrdiff_t>(used));
  if (peerGone) CloseSession(session);
}

void GameServer::Dispatch(Session& session, const PacketData& packet) {
  // Set before the handler runs, so that its replies acknowledge this packet.
  session.ack_ = packet._head._seq;
  received_.push_back({session.id_, packet});
  changed_.notify_all();
  for (auto& [id, handler] : handlers_) {
    if (id == packet._head._id) {
      // The handler runs with `mutex_` held. It must answer through the session it is given,
      // because the server's own Send locks the same mutex and would deadlock.
      handler(session, packet);
      // A handler takes the place of the built-in ping echo below.
      return;
    }
  }
  if (packet._head._id == Packet::CLIENT_PING && faults_.echoPings)
    session.Send(Packet::CLIENT_PING, Packet::ClientPing());
}

void GameServer::CloseSession(Session& session, bool reset) {
  // Closing twice has no effect. The descriptor stays open until Run releases the session, so its
  // number cannot be reused while the poll list still holds it.
  if (!session.open_) return;
  session.open_ = false;
  if (reset) {
    // No shutdown: the close that releases the session then sends an RST instead of a FIN.
    linger abort{1, 0};
    ::setsockopt(session.fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
  } else {
    ::shutdown(session.fd_, SHUT_RDWR);
  }
  changed_.notify_all();
}

void GameServer::Run() {
  std::vector<pollfd> fds;
  std::vector<Session*> polled;
  for (;;) {
    // Queued pieces may be waiting for their due time, which no descriptor signals, so the wait
    // drops to 1 ms while there are some.
    int timeout = 20;
    {
      std::lock_guard lock(mutex_);
      if (!running_) break;
      // Closed sessions are released here, where no poll is using their sockets.
      std::erase_if(sessions_, [](auto& s) {
        if (s->open_) return false;
        ::close(s->fd_);
        return true;
      });
      fds.assign(1, pollfd{wakeFds_[0], POLLIN, 0});
      if (listenFd_ >= 0) fds.push_back({listenFd_, POLLIN, 0});
      polled.clear();
      for (auto& s : sessions_) {
        fds.push_back({s->fd_, POLLIN, 0});
        // These pointers stay valid through the unlocked poll, because sessions are erased only by
        // this thread, or by Stop after the join.
        polled.push_back(s.get());
      }
      if (!outgoing_.empty()) timeout = 1;
    }
    ::poll(fds.data(), fds.size(), timeout);
    std::lock_guard lock(mutex_);
    uint8_t drain[64];
    while (::read(wakeFds_[0], drain, sizeof(drain)) > 0) {}
    size_t first = 1;
    // Entry 0 is the pipe, entry 1 the listener if open, and the sessions follow; with a listener,
    // `fds[2]` belongs to `polled[0]`. Sessions accepted just now are not in the list and are read
    // on the next pass.
    if (listenFd_ >= 0 && fds.size() > 1 && fds[1].fd == listenFd_) {
      if (fds[1].revents & POLLIN) Accept();
      first = 2;
    }
    for (size_t i = first; i < fds.size(); ++i) {
      Session* s = polled[i - first];
      if (s->open_ && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) ReadFrom(*s);
    }
    // Pieces that are due get a chance to leave before a requested drop. Commands come last
    // because they may open or close the listener, which would no longer match the poll list.
    FlushOutgoing();
    RunCommands();
  }
}

bool GameServer::WaitFor(std::chrono::milliseconds timeout, const std::function<bool()>& done) {
  std::unique_lock lock(mutex_);
  // The condition is tested before waiting, so an event that came before the call is not missed.
  // It runs under the lock and must not call methods that take it.
  return changed_.wait_for(lock, timeout, done);
}

bool GameServer::WaitForPackets(size_t count, std::chrono::milliseconds timeout) {
  return WaitFor(timeout, [&] { return received_.size() >= count; });
}

bool GameServer::WaitForConnections(int count, std::chrono::milliseconds timeout) {
  // Counts connections accepted so far, including those closed since.
  return WaitFor(timeout, [&] { return accepted_ >= count; });
}

bool GameServer::WaitForClosed(std::chrono::milliseconds timeout) {
  // Also true when no client has connected yet.
  return WaitFor(timeout,
                 [&] { return std::none_of(sessions_.begin(), sessions_.end(), [](auto& s) { return s->open_; }); });
}

std::vector<GameServer::Received> GameServer::Packets() const {
  std::lock_guard lock(mutex_);
  return received_;
}

int GameServer::ConnectionCount() const {
  std::lock_guard lock(mutex_);
  return accepted_;
}

int GameServer::OpenConnections() const {
  std::lock_guard lock(mutex_);
  // Closed sessions stay in the list until the next pass, so its size alone would count too many.
  return static_cast<int>(std::count_if(sessions_.begin(), sessions_.end(), [](auto& s) { return s->open_; }));
}
