#include "net/transport/TcpClient.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/time.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <vector>

struct TcpClient::Socket {
  struct Address {
    sockaddr_storage storage{};
    socklen_t length = 0;
  };

  explicit Socket(int descriptor) : fd(descriptor) {}
  ~Socket() { ::close(fd); }

  const int fd;
  std::vector<Address> addresses;  // all of the socket's family, in resolution order
  std::atomic<bool> connected{false};
  std::atomic<bool> closed{false};
  std::mutex sendMutex;
  Bytes pending;  // frames not yet taken by the kernel, in order
  size_t pendingOffset = 0;
};

namespace {

// A turn of the receive thread waits this long for bytes before it looks at its stop flag and the sends
// again; bytes that arrive end the wait at once.
constexpr int kTurnPauseMs = 5;
constexpr int kConnectPollMs = 10;
// Room for what one read takes: several whole frames, and never less than one complete largest frame.
constexpr size_t kReceiveBuffer = 256 * 1024;

std::string ErrorText(int error) { return std::strerror(error); }

// Starts a non-blocking connect; 0 when connected at once, EINPROGRESS while pending, else the error.
int StartConnect(int fd, const sockaddr_storage& address, socklen_t length) {
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) return 0;
  return errno;
}

// The outcome of a pending connect when it is already known, else EINPROGRESS. `waitMs` 0 looks only.
int PollConnect(int fd, int waitMs) {
  pollfd p{fd, POLLOUT, 0};
  int rc = ::poll(&p, 1, waitMs);
  if (rc < 0) return errno == EINTR ? EINPROGRESS : errno;
  if (rc == 0) return EINPROGRESS;
  int error = 0;
  socklen_t length = sizeof(error);
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
  return error;
}

uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

TcpClient::TcpClient(std::string host, int port, bool compress)
    : _host(std::move(host)),
      _port(port),
      _compress(compress),
      sendZip_(PACKET_INFLATED_MAX),
      receiveZip_(PACKET_INFLATED_MAX) {}

TcpClient::~TcpClient() { Close(); }

void TcpClient::SetKey(std::span<const uint8_t> key) {
  if (key.empty()) {
    engine::LogError("[TcpClient] refused an empty cipher key for {}:{}: the client never talks in clear", _host,
                     _port);
    return;
  }
  if (!_crypt) _crypt = std::make_unique<Crypt>();
  _crypt->SetKey(key);
}

std::shared_ptr<TcpClient::Socket> TcpClient::CurrentSocket() const {
  std::lock_guard lock(mutex_);
  return _socket;
}

bool TcpClient::Connected() const {
  auto socket = CurrentSocket();
  return socket && socket->connected.load();
}

std::shared_ptr<ConnectOperation> TcpClient::ConnectAsync() {
  if (!_crypt) {
    engine::LogError("[TcpClient] no cipher key for {}:{}: refusing to connect in clear text", _host, _port);
    return nullptr;
  }
  // A new connect never meets the threads of an earlier one.
  if (_thread.joinable() || CurrentSocket()) Close();

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int rc = ::getaddrinfo(_host.c_str(), std::to_string(_port).c_str(), &hints, &found);
  if (rc != 0 || !found) {
    engine::LogError("[TcpClient] cannot resolve {}: {}", _host, rc ? gai_strerror(rc) : "no address");
    return nullptr;
  }
  const int family = found->ai_family;
  int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    engine::LogError("[TcpClient] cannot create a socket for {}: {}", _host, ErrorText(errno));
    ::freeaddrinfo(found);
    return nullptr;
  }
  auto socket = std::make_shared<Socket>(fd);
  for (addrinfo* a = found; a; a = a->ai_next) {
    if (a->ai_family != family) continue;
    Socket::Address address;
    std::memcpy(&address.storage, a->ai_addr, a->ai_addrlen);
    address.length = a->ai_addrlen;
    socket->addresses.push_back(address);
  }
  ::freeaddrinfo(found);
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
  {
    std::lock_guard lock(mutex_);
    _socket = socket;
  }

  auto op = std::make_shared<ConnectOperation>();
  // Loopback connects are decided inside connect(); only a pending one needs the worker thread.
  int error = StartConnect(fd, socket->addresses[0].storage, socket->addresses[0].length);
  if (error == EINPROGRESS) error = PollConnect(fd, 0);
  if (error == 0 || (error != EINPROGRESS && socket->addresses.size() == 1)) {
    bool connected = OnConnectCallback(socket, error);
    op->Complete();
    if (connected) _thread = std::thread(&TcpClient::CheckReceive, this, socket);
    return op;
  }
  size_t next = error == EINPROGRESS ? 0 : 1;
  _thread = std::thread(&TcpClient::ConnectThenReceive, this, socket, op, next);
  return op;
}

// One thread per connection, started by the owner: it finishes a pending connect and becomes the receive
// thread, so only the owner's thread ever writes or joins _thread.
void TcpClient::ConnectThenReceive(std::shared_ptr<Socket> socket, std::shared_ptr<ConnectOperation> op, size_t next) {
  int error = ECONNREFUSED;
  for (size_t i = next; i < socket->addresses.size(); ++i) {
    // The first address's connect was already started by ConnectAsync when it is still pending.
    error = i == 0 ? EINPROGRESS : StartConnect(socket->fd, socket->addresses[i].storage, socket->addresses[i].length);
    while (error == EINPROGRESS) {
      if (socket->closed.load()) {
        error = ECANCELED;
        break;
      }
      error = PollConnect(socket->fd, kConnectPollMs);
    }
    if (error == 0 || error == ECANCELED) break;
  }
  bool connected = OnConnectCallback(socket, error);
  op->Complete();
  if (connected) CheckReceive(std::move(socket));
}

bool TcpClient::OnConnectCallback(const std::shared_ptr<Socket>& socket, int error) {
  if (error != 0) {
    engine::LogError("[TcpClient] connect to {}:{} failed: {}", _host, _port, ErrorText(error));
    return false;
  }
  std::lock_guard lock(mutex_);
  if (socket->closed.load() || _socket != socket) {
    engine::LogError("[TcpClient] connect to {}:{} completed after its socket was closed", _host, _port);
    return false;
  }
  // Reads wait for bytes at most one turn's pause; sends never wait (they pass MSG_DONTWAIT).
  int flags = ::fcntl(socket->fd, F_GETFL);
  ::fcntl(socket->fd, F_SETFL, flags & ~O_NONBLOCK);
  timeval pause{0, kTurnPauseMs * 1000};
  ::setsockopt(socket->fd, SOL_SOCKET, SO_RCVTIMEO, &pause, sizeof(pause));
  socket->connected.store(true);
  _complete.store(false);
  return true;
}

bool TcpClient::Connect() {
  auto op = ConnectAsync();
  if (!op) return false;
  op->Wait();
  return Connected();
}

void TcpClient::CheckReceive(std::shared_ptr<Socket> socket) {
  // A new connection starts at a frame boundary with fresh keystreams.
  received_.resize(kReceiveBuffer);
  receivedUsed_ = 0;
  for (;;) {
    if (_complete.load() || CurrentSocket() != socket) return;
    if (!Flush(*socket)) return;
    // One read takes everything that has arrived, up to the room left; it waits for bytes at most one
    // turn's pause (the socket's receive time-out) and returns at once when Close shuts the socket down.
    ssize_t n = ::recv(socket->fd, received_.data() + receivedUsed_, received_.size() - receivedUsed_, 0);
    if (_complete.load()) return;
    if (n > 0) {
      TakeFrames(static_cast<size_t>(n));
    } else if (n == 0) {
      engine::Log("Close Socket");
      CloseSocket();
      return;
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      // The socket reports an error condition (a reset, a time-out): the connection is gone.
      engine::LogError("[TcpClient] read from {}:{} failed: {}", _host, _port, ErrorText(errno));
      engine::Log("SelectError Close Socket");
      CloseSocket();
      return;
    }
  }
}

void TcpClient::ReceiveBytes(std::span<const uint8_t> bytes) {
  // Grown only as far as the bytes need; what is kept is always less than the largest frame, so there is room.
  const size_t need = std::min(kReceiveBuffer, receivedUsed_ + bytes.size());
  if (received_.size() < need) received_.resize(need);
  while (!bytes.empty()) {
    size_t n = std::min(bytes.size(), received_.size() - receivedUsed_);
    std::memcpy(received_.data() + receivedUsed_, bytes.data(), n);
    bytes = bytes.subspan(n);
    TakeFrames(n);
  }
}

// Deciphers the `received` bytes just placed after the ones kept, cuts out the complete frames and queues
// their packets; the start of an incomplete frame moves to the front of the buffer.
void TcpClient::TakeFrames(size_t received) {
  uint8_t* data = received_.data();
  if (_crypt) _crypt->Decrpty(std::span<uint8_t>(data + receivedUsed_, received));
  receivedUsed_ += received;
  size_t at = 0;
  while (receivedUsed_ - at >= PH_LEN) {
    const uint32_t prefix = ReadU32(data + at);
    const size_t length = prefix & PACKET_MASK;
    if (receivedUsed_ - at - PH_LEN < length) break;
    std::span<const uint8_t> payload(data + at + PH_LEN, length);
    at += PH_LEN + length;
    if (prefix & PACKET_ZIP) {
      if (!Inflate(payload, batch_.bytes)) continue;
    } else {
      batch_.bytes.insert(batch_.bytes.end(), payload.begin(), payload.end());
    }
    batch_.ends.push_back(batch_.bytes.size());
  }
  if (at > 0) {
    std::memmove(data, data + at, receivedUsed_ - at);
    receivedUsed_ -= at;
  }
  if (batch_.ends.empty()) return;
  std::lock_guard lock(queueMutex_);
  if (_rcv_queue.ends.empty()) {
    std::swap(_rcv_queue, batch_);
  } else {
    const size_t base = _rcv_queue.bytes.size();
    _rcv_queue.bytes.insert(_rcv_queue.bytes.end(), batch_.bytes.begin(), batch_.bytes.end());
    for (size_t end : batch_.ends) _rcv_queue.ends.push_back(base + end);
  }
  batch_.Clear();
}

// Appends the inflated packet to `out`; false (logged, `out` unchanged) when the payload does not inflate.
bool TcpClient::Inflate(std::span<const uint8_t> payload, Bytes& out) {
  std::string error;
  if (receiveZip_.Uncompress(payload, out, error)) return true;
  engine::LogError("[TcpClient] dropped a compressed packet of {} bytes that does not inflate: {}", payload.size(),
                   error);
  return false;
}

uint32_t TcpClient::DecryptPrefix(std::span<uint8_t, PH_LEN> prefix) {
  if (_crypt) _crypt->Decrpty(prefix);
  return ReadU32(prefix.data());
}

bool TcpClient::UnpackPacket(uint32_t prefix, Bytes& data) {
  if (_crypt) _crypt->Decrpty(data);
  if (!(prefix & PACKET_ZIP)) return true;
  Bytes packet;
  if (!Inflate(data, packet)) return false;
  data = std::move(packet);
  return true;
}

bool TcpClient::PackPacket(std::span<const uint8_t> content, Bytes& frame) {
  std::span<const uint8_t> payload = content;
  uint32_t flag = 0;
  Bytes zipped;
  if (_compress && content.size() > PACKET_ZIP_MIN) {
    std::string error;
    if (!sendZip_.Compress(content, zipped, error)) {
      engine::LogError("[TcpClient] cannot compress a packet of {} bytes: {}", content.size(), error);
      return false;
    }
    payload = zipped;
    flag = PACKET_ZIP;
  }
  if (payload.size() > PACKET_MASK) {
    engine::LogError("[TcpClient] a packet of {} bytes ({} as payload) does not fit in a frame; not sent",
                     content.size(), payload.size());
    return false;
  }
  const uint32_t prefix = flag | static_cast<uint32_t>(payload.size());
  frame.resize(PH_LEN + payload.size());
  for (size_t i = 0; i < PH_LEN; ++i) frame[i] = static_cast<uint8_t>(prefix >> (8 * i));
  if (!payload.empty()) std::memcpy(frame.data() + PH_LEN, payload.data(), payload.size());
  if (_crypt) _crypt->Encrypt(frame);
  return true;
}

bool TcpClient::Send(std::span<const uint8_t> content) {
  Bytes frame;
  if (!PackPacket(content, frame)) return false;
  PostSend(frame);
  return true;
}

bool TcpClient::PostSend(std::span<const uint8_t> data) {
  auto socket = CurrentSocket();
  if (!socket) return false;
  {
    std::lock_guard lock(socket->sendMutex);
    socket->pending.insert(socket->pending.end(), data.begin(), data.end());
  }
  return Flush(*socket);
}

// Hands what the kernel takes now to the socket, keeps the rest for the next flush; false after an error.
bool TcpClient::Flush(Socket& socket) {
  int error = 0;
  {
    std::lock_guard lock(socket.sendMutex);
    while (socket.pendingOffset < socket.pending.size()) {
      ssize_t n = ::send(socket.fd, socket.pending.data() + socket.pendingOffset,
                         socket.pending.size() - socket.pendingOffset, MSG_DONTWAIT | MSG_NOSIGNAL);
      if (n > 0) {
        socket.pendingOffset += static_cast<size_t>(n);
      } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
        break;
      } else if (errno != EINTR) {
        error = errno;
        break;
      }
    }
    if (socket.pendingOffset == socket.pending.size()) {
      socket.pending.clear();
      socket.pendingOffset = 0;
    }
  }
  if (error == 0) return true;
  engine::LogError("[TcpClient] send to {}:{} failed: {}", _host, _port, ErrorText(error));
  CloseSocket();
  return false;
}

std::optional<Bytes> TcpClient::DequeuePacket() {
  if (drainedNext_ == drained_.ends.size()) {
    drained_.Clear();
    drainedNext_ = 0;
    std::lock_guard lock(queueMutex_);
    std::swap(drained_, _rcv_queue);
  }
  if (drainedNext_ == drained_.ends.size()) return std::nullopt;
  const size_t begin = drainedNext_ ? drained_.ends[drainedNext_ - 1] : 0;
  const size_t end = drained_.ends[drainedNext_++];
  return Bytes(drained_.bytes.begin() + static_cast<std::ptrdiff_t>(begin),
               drained_.bytes.begin() + static_cast<std::ptrdiff_t>(end));
}

void TcpClient::CloseSocket() {
  std::lock_guard lock(mutex_);
  if (!_socket) return;
  _socket->closed.store(true);
  _socket->connected.store(false);
  ::shutdown(_socket->fd, SHUT_RDWR);
  _socket.reset();
}

void TcpClient::Close() {
  {
    std::lock_guard lock(mutex_);
    _complete.store(true);
    if (_socket) {
      _socket->closed.store(true);
      ::shutdown(_socket->fd, SHUT_RDWR);
    }
  }
  // Joined without the lock: the receive thread's own CloseSocket takes it.
  if (_thread.joinable()) _thread.join();
  std::lock_guard lock(mutex_);
  if (_socket) _socket->connected.store(false);
  _socket.reset();
}
