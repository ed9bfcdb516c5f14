#include "net/transport/TcpClient.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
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

constexpr auto kTurnPause = std::chrono::milliseconds(5);
constexpr int kConnectPollMs = 10;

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

// Reads exactly `size` bytes: 1 when complete, 0 when the peer closed first, -1 on an error (errno set).
int ReadExact(int fd, uint8_t* data, size_t size) {
  size_t got = 0;
  while (got < size) {
    ssize_t n = ::recv(fd, data + got, size - got, 0);
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (n == 0) {
      return 0;
    } else if (errno != EINTR) {
      return -1;
    }
  }
  return 1;
}

uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

TcpClient::TcpClient(std::string host, int port, bool compress)
    : _host(std::move(host)), _port(port), _compress(compress) {}

TcpClient::~TcpClient() { Close(); }

void TcpClient::SetKey(std::span<const uint8_t> key) {
  if (key.empty()) {
    _crypt.reset();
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
  if (_thread.joinable() || connectThread_.joinable() || CurrentSocket()) Close();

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
    OnConnectCallback(socket, error);
    op->Complete();
    return op;
  }
  size_t next = error == EINPROGRESS ? 0 : 1;
  connectThread_ = std::thread(&TcpClient::ContinueConnect, this, socket, op, next);
  return op;
}

void TcpClient::ContinueConnect(std::shared_ptr<Socket> socket, std::shared_ptr<ConnectOperation> op, size_t next) {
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
  OnConnectCallback(socket, error);
  op->Complete();
}

void TcpClient::OnConnectCallback(const std::shared_ptr<Socket>& socket, int error) {
  if (error != 0) {
    engine::LogError("[TcpClient] connect to {}:{} failed: {}", _host, _port, ErrorText(error));
    return;
  }
  std::lock_guard lock(mutex_);
  if (socket->closed.load() || _socket != socket) {
    engine::LogError("[TcpClient] connect to {}:{} completed after its socket was closed", _host, _port);
    return;
  }
  // Reads block in the receive thread (Close shuts the socket down to end them); sends never block.
  int flags = ::fcntl(socket->fd, F_GETFL);
  ::fcntl(socket->fd, F_SETFL, flags & ~O_NONBLOCK);
  socket->connected.store(true);
  _complete.store(false);
  _thread = std::thread(&TcpClient::CheckReceive, this, socket);
}

bool TcpClient::Connect() {
  auto op = ConnectAsync();
  if (!op) return false;
  op->Wait();
  return Connected();
}

void TcpClient::CheckReceive(std::shared_ptr<Socket> socket) {
  Bytes payload;
  for (;;) {
    if (_complete.load() || CurrentSocket() != socket) return;
    if (!Flush(*socket)) return;
    // Every frame already here is taken in this turn; then the thread pauses.
    for (;;) {
      pollfd p{socket->fd, POLLIN, 0};
      int rc = ::poll(&p, 1, 0);
      if (rc <= 0) break;
      if (p.revents & POLLIN) {
        int available = 0;
        if (::ioctl(socket->fd, FIONREAD, &available) != 0 || available <= 0) {
          engine::Log("Close Socket");
          CloseSocket();
          return;
        }
        if (!ReceiveFrame(*socket, payload)) return;
        if (_complete.load()) return;
        continue;
      }
      if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) {
        engine::Log("SelectError Close Socket");
        CloseSocket();
        return;
      }
      break;
    }
    std::this_thread::sleep_for(kTurnPause);
  }
}

// One whole frame into the queue. False when the thread must end (the peer closed).
bool TcpClient::ReceiveFrame(Socket& socket, Bytes& payload) {
  uint8_t prefixBytes[PH_LEN];
  int rc = ReadExact(socket.fd, prefixBytes, PH_LEN);
  if (rc == 1) {
    uint32_t prefix = DecryptPrefix(std::span<uint8_t, PH_LEN>(prefixBytes, PH_LEN));
    payload.resize(prefix & PACKET_MASK);
    rc = payload.empty() ? 1 : ReadExact(socket.fd, payload.data(), payload.size());
    if (rc == 1) {
      if (UnpackPacket(prefix, payload)) {
        std::lock_guard lock(queueMutex_);
        _rcv_queue.push_back(std::move(payload));
      }
      payload.clear();
      return true;
    }
  }
  if (rc == 0 || _complete.load()) {
    engine::Log("Close Socket");
    CloseSocket();
    return false;
  }
  engine::LogError("[TcpClient] read from {}:{} failed: {}", _host, _port, ErrorText(errno));
  return true;
}

uint32_t TcpClient::DecryptPrefix(std::span<uint8_t, PH_LEN> prefix) {
  if (_crypt) _crypt->Decrpty(prefix);
  return ReadU32(prefix.data());
}

bool TcpClient::UnpackPacket(uint32_t prefix, Bytes& data) {
  if (_crypt) _crypt->Decrpty(data);
  if (!(prefix & PACKET_ZIP)) return true;
  Bytes packet;
  std::string error;
  if (!receiveZip_.Uncompress(data, packet, error)) {
    engine::LogError("[TcpClient] dropped a compressed packet of {} bytes that does not inflate: {}", data.size(), error);
    return false;
  }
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

void TcpClient::Send(std::span<const uint8_t> content) {
  Bytes frame;
  if (!PackPacket(content, frame)) return;
  PostSend(frame);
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
  std::lock_guard lock(queueMutex_);
  if (_rcv_queue.empty()) return std::nullopt;
  Bytes packet = std::move(_rcv_queue.front());
  _rcv_queue.pop_front();
  return packet;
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
  if (connectThread_.joinable()) connectThread_.join();
  std::thread receiver;
  {
    std::lock_guard lock(mutex_);
    receiver = std::move(_thread);
  }
  if (receiver.joinable()) receiver.join();
  std::lock_guard lock(mutex_);
  if (_socket) _socket->connected.store(false);
  _socket.reset();
}
