/*
 * Serves FTP over TLS to one client at a time. Start loads the certificate, opens the listener and
 * starts a thread in which Serve accepts a control connection and RunSession answers its commands
 * until it ends. A transfer needs a PASV or EPSV before it, which opens a second listener for that
 * one data connection. The command log is shared with other threads under a mutex, and an atomic
 * flag ends the accept, command and trickle loops. Stop joins the thread before it releases the
 * listener and the TLS context that thread uses.
 */
#include "tools/ftpserver/FtpsServer.h"

#include "engine/core/Log.h"
#include "engine/storage/Files.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>

namespace tools {
namespace {

// Also bounds how long one blocked read can hold up Stop, which joins the session's thread.
constexpr int kIoTimeoutSeconds = 5;

void SetTimeouts(int fd) {
  timeval tv{kIoTimeoutSeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// A listening socket on 127.0.0.1; `port` gets its port. -1 when it cannot listen.
int ListenLoopback(int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  // The port in `a` is still 0 here, so the system picks a free one and getsockname reads it back.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd, 4) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    ::close(fd);
    return -1;
  }
  port = ntohs(a.sin_port);
  return fd;
}

// Waits up to the time-out for a connection on `listenFd`; -1 when none came.
int AcceptWithin(int listenFd, int ms) {
  pollfd p{listenFd, POLLIN, 0};
  // A time-out (0) and a failed poll (negative) both count as no connection.
  if (::poll(&p, 1, ms) <= 0) return -1;
  int fd = ::accept(listenFd, nullptr, nullptr);
  if (fd >= 0) {
    SetTimeouts(fd);
    // The replies are small writes each awaited by the client: without this every one waits out a delayed ack.
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  return fd;
}

// One side of a channel: a plain socket until TLS starts on it.
struct Channel {
  // The channel owns the descriptor once it is set here, and closes it in the destructor.
  int fd = -1;
  SSL* ssl = nullptr;

  ~Channel() { Close(); }
  bool StartTls(SSL_CTX* ctx) {
    // `ssl` stays set after a failed handshake; Close frees it.
    ssl = SSL_new(ctx);
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) return true;
    // OpenSSL keeps its error queue per thread, so entries left here would still be there for the
    // next connection.
    ERR_clear_error();
    return false;
  }
  long Read(char* out, size_t size) {
    if (!ssl) return ::recv(fd, out, size, 0);
    size_t got = 0;
    if (SSL_read_ex(ssl, out, size, &got) == 1) return static_cast<long>(got);
    ERR_clear_error();
    return 0;  // close_notify, a plain end of stream or an error: the peer is done
  }
  bool Write(const char* data, size_t size) {
    // A partial send counts as a failure; nothing sends the rest. MSG_NOSIGNAL turns a vanished
    // peer into an error result instead of a signal.
    if (!ssl) return ::send(fd, data, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
    size_t put = 0;
    // SSL_write_ex is not called with zero bytes, so downloading an empty file counts as sent.
    bool ok = size == 0 || (SSL_write_ex(ssl, data, size, &put) == 1 && put == size);
    ERR_clear_error();
    return ok;
  }
  void Close() {
    if (ssl) {
      // The closing TLS message has to go out while the descriptor is still open.
      SSL_shutdown(ssl);
      SSL_free(ssl);
      ssl = nullptr;
      ERR_clear_error();
    }
    if (fd >= 0) ::close(fd);
    // Both fields are reset so that the destructor can run Close again after an explicit call.
    fd = -1;
  }
};

}  // namespace

// State of one control connection. `passiveFd` is the listener of the latest PASV or EPSV, -1 when
// no transfer is prepared.
struct FtpsServer::Session {
  Channel control;
  std::string pending;  // bytes read past the last full line
  bool userGiven = false, loggedIn = false, protectData = false;
  std::string user;
  int passiveFd = -1;

  ~Session() {
    if (passiveFd >= 0) ::close(passiveFd);
  }
  // Gives the next line without its CRLF and keeps what follows for the next call: when
  // "PWD\r\nQUIT\r\n" arrives in one read, the second call returns "QUIT" without touching the
  // socket.
  std::optional<std::string> ReadLine() {
    for (;;) {
      size_t end = pending.find("\r\n");
      if (end != std::string::npos) {
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 2);
        return line;
      }
      // A client that sends this much without ending a line loses its session.
      if (pending.size() > 4096) return std::nullopt;
      char buffer[512];
      long n = control.Read(buffer, sizeof buffer);
      // A read that times out lands here too, so a client idle for longer than the time-out is
      // disconnected.
      if (n <= 0) return std::nullopt;
      pending.append(buffer, static_cast<size_t>(n));
    }
  }
  bool Reply(const std::string& line) {
    std::string text = line + "\r\n";
    return control.Write(text.data(), text.size());
  }
};

FtpsServer::FtpsServer(std::string root, TlsFiles tls, std::string user, std::string password)
    : root_(std::move(root)), tls_(std::move(tls)), user_(std::move(user)), password_(std::move(password)) {}

FtpsServer::~FtpsServer() { Stop(); }

bool FtpsServer::Start() {
  // A client that drops a TLS channel must not end the test process.
  std::signal(SIGPIPE, SIG_IGN);
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (!ctx || SSL_CTX_use_certificate_chain_file(ctx, tls_.serverCert.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx, tls_.serverKey.c_str(), SSL_FILETYPE_PEM) != 1) {
    engine::LogError("[FtpsServer] cannot load the server certificate");
    SSL_CTX_free(ctx);
    ERR_clear_error();
    return false;
  }
  // Stored before listening is tried, so that Stop frees it even when that fails.
  ctx_ = ctx;
  listenFd_ = ListenLoopback(port_);
  if (listenFd_ < 0) {
    engine::LogError("[FtpsServer] cannot listen on 127.0.0.1");
    return false;
  }
  // Cleared before the thread starts, otherwise Serve would return at once after an earlier Stop.
  stopping_ = false;
  thread_ = std::thread([this] { Serve(); });
  return true;
}

void FtpsServer::Stop() {
  stopping_ = true;
  // Without this join first, the session could still use the listener and the context released
  // below. A second Stop does nothing more, as the fields are reset and SSL_CTX_free accepts null.
  if (thread_.joinable()) thread_.join();
  if (listenFd_ >= 0) ::close(listenFd_);
  listenFd_ = -1;
  SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
  ctx_ = nullptr;
}

std::string FtpsServer::BaseUrl() const { return "ftp://127.0.0.1:" + std::to_string(port_) + "/"; }

std::vector<std::string> FtpsServer::Commands() const {
  std::lock_guard lock(mutex_);
  return commands_;
}

void FtpsServer::Record(const std::string& command) {
  std::lock_guard lock(mutex_);
  commands_.push_back(command);
}

void FtpsServer::Serve() {
  while (!stopping_) {
    // The short wait lets an idle server notice `stopping_` within about 50 ms.
    int fd = AcceptWithin(listenFd_, 50);
    if (fd >= 0) RunSession(fd);
  }
}

void FtpsServer::RunSession(int fd) {
  Session s;
  s.control.fd = fd;
  auto* ctx = static_cast<SSL_CTX*>(ctx_);
  // A path below the root from a command's argument; none for names that climb out.
  auto pathOf = [this](const std::string& arg) -> std::optional<std::string> {
    std::string name = arg;
    while (!name.empty() && name.front() == '/') name.erase(0, 1);
    // The argument "/a.txt" becomes "a.txt" below the root, while "..", "../a" and "a/../b" give
    // none. A bare "/" is empty by now and gives none as well.
    if (name.empty() || name == ".." || name.find("../") != std::string::npos || name.find("/..") != std::string::npos)
      return std::nullopt;
    return root_ + "/" + name;
  };
  // The data connection of a transfer, TLS started; none (with the reply sent) when it does not come.
  auto openData = [&](Channel& data) {
    // The comma sends the reply and then gives false as the result.
    if (s.passiveFd < 0) return s.Reply("425 Use PASV first"), false;
    s.Reply("150 Opening data connection");
    data.fd = AcceptWithin(s.passiveFd, kIoTimeoutSeconds * 1000);
    ::close(s.passiveFd);
    // The listener is gone after one use, even when the client never came, so the next transfer
    // needs its own PASV or EPSV.
    s.passiveFd = -1;
    if (data.fd < 0 || !data.StartTls(ctx)) return s.Reply("425 Cannot open the data connection"), false;
    return true;
  };

  if (!s.Reply("220 Trivvets test FTP server")) return;
  while (!stopping_) {
    std::optional<std::string> line = s.ReadLine();
    if (!line) return;
    size_t space = line->find(' ');
    // Without a space `substr` takes the whole line; "retr a.txt" ends up as RETR with the
    // argument "a.txt".
    std::string verb = line->substr(0, space);
    std::string arg = space == std::string::npos ? "" : line->substr(space + 1);
    for (char& c : verb) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Record(verb == "PASS" ? verb : *line);

    // The order of these branches is the access rule: AUTH and QUIT work on a plain channel, USER
    // to PROT need TLS, and what follows the login check needs a login. A new command must go
    // below the checks it depends on.
    if (verb == "AUTH") {
      if (arg != "TLS" && arg != "SSL") {
        s.Reply("504 Only AUTH TLS");
        continue;
      }
      // This reply still goes out in plain text; the client starts its handshake after reading it.
      s.Reply("234 Proceed with TLS");
      if (!s.control.StartTls(ctx)) return;
    } else if (verb == "QUIT") {
      s.Reply("221 Bye");
      return;
    } else if (!s.control.ssl) {
      s.Reply("530 TLS required: AUTH TLS first");
    } else if (verb == "USER") {
      s.user = arg;
      s.userGiven = true;
      s.Reply("331 Password required");
    } else if (verb == "PASS") {
      // A failed PASS also ends an earlier login, because the flag is overwritten.
      s.loggedIn = s.userGiven && s.user == user_ && arg == password_;
      s.Reply(s.loggedIn ? "230 Logged in" : "530 Login incorrect");
    } else if (verb == "PBSZ") {
      s.Reply("200 PBSZ=0");
    } else if (verb == "PROT") {
      s.protectData = arg == "P";
      s.Reply(s.protectData ? "200 Protection level set to P" : "536 Only PROT P");
    } else if (!s.loggedIn) {
      s.Reply("530 Not logged in");
    } else if (verb == "PWD") {
      s.Reply("257 \"/\"");
    } else if (verb == "CWD") {
      s.Reply(arg == "/" ? "250 OK" : "550 No such folder");
    } else if (verb == "TYPE") {
      s.Reply("200 Type set");
    } else if (verb == "PASV" || verb == "EPSV") {
      // A repeated PASV replaces the listener of the one before.
      if (s.passiveFd >= 0) ::close(s.passiveFd);
      int port = 0;
      s.passiveFd = ListenLoopback(port);
      if (s.passiveFd < 0) {
        s.Reply("425 Cannot listen");
      } else if (verb == "EPSV") {
        s.Reply("229 Entering Extended Passive Mode (|||" + std::to_string(port) + "|)");
      } else {
        // The port is sent as two bytes: 50000 becomes "195,80", since 195 * 256 + 80 = 50000.
        s.Reply("227 Entering Passive Mode (127,0,0,1," + std::to_string(port / 256) + "," +
                std::to_string(port % 256) + ")");
      }
    } else if (verb == "SIZE") {
      std::optional<std::string> path = pathOf(arg);
      std::optional<uint64_t> size = path ? engine::Files::Size(*path) : std::nullopt;
      s.Reply(size ? "213 " + std::to_string(*size) : "550 No such file");
    } else if (!s.protectData && (verb == "STOR" || verb == "RETR")) {
      s.Reply("521 Data channel must be protected: PROT P first");
    } else if (verb == "STOR") {
      std::optional<std::string> path = pathOf(arg);
      if (!path) {
        s.Reply("553 Bad file name");
        continue;
      }
      Channel data;
      if (!openData(data)) continue;
      std::string bytes;
      char buffer[4096];
      for (long n; (n = data.Read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<size_t>(n));
      // The data channel is closed before the reply, and the file is written in one go from memory
      // after the upload has ended.
      data.Close();
      s.Reply(engine::Files::WriteText(*path, bytes) ? "226 Transfer complete" : "451 Cannot store the file");
    } else if (verb == "RETR") {
      std::optional<std::string> path = pathOf(arg);
      // The file is read before the data connection opens, so a missing one leaves the passive
      // listener ready for another transfer.
      std::optional<std::string> text = path ? engine::Files::ReadText(*path) : std::nullopt;
      if (!text) {
        s.Reply("550 No such file");
        continue;
      }
      Channel data;
      if (!openData(data)) continue;
      bool sent = true;
      // Read once per transfer; a change during a download applies to the next one.
      if (int period = trickleMs_; period > 0) {
        for (size_t at = 0; sent && at < text->size() && !stopping_; ++at) {
          std::this_thread::sleep_for(std::chrono::milliseconds(period));
          sent = data.Write(text->data() + at, 1);
        }
      } else {
        sent = data.Write(text->data(), text->size());
      }
      // FTP marks the end of the file by closing the data connection, so this comes before the
      // final reply.
      data.Close();
      s.Reply(sent ? "226 Transfer complete" : "426 Transfer aborted");
    } else {
      s.Reply("502 Not implemented");
    }
  }
}

}  // namespace tools
