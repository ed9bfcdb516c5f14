/*
 * Serves files from a root directory over HTTP or HTTPS on the loopback interface and misbehaves
 * on request, path by path. Start registers the handlers and runs the server on its own thread
 * until Stop. Each GET or POST first passes a shared step that records it, copies the fault set
 * for its path and may answer at once; otherwise GET sends the file, possibly damaged, and POST
 * echoes its body. Handlers run on server threads, so faults and records are reached under mutex_,
 * and faults can change while requests are in progress.
 */
#include "tools/fileserver/FileServer.h"

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "tools/fileserver/LoopbackServer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>

namespace tools {

namespace {

// Only plain relative paths below the root: no "..", no back-slashes, no NUL.
std::optional<std::string> LocalPath(const std::string& root, const std::string& urlPath) {
  if (urlPath.empty() || urlPath[0] != '/') return std::nullopt;
  if (urlPath.find('\\') != std::string::npos || urlPath.find('\0') != std::string::npos) return std::nullopt;
  std::filesystem::path relative(urlPath.substr(1));
  // Compares whole path components, so "a/../b" is refused while a file named "a..b" is accepted.
  for (const auto& part : relative)
    if (part == "..") return std::nullopt;
  return (std::filesystem::path(root) / relative).string();
}

std::string ContentType(const std::string& path) {
  if (path.ends_with(".json")) return "application/json";
  if (path.ends_with(".txt")) return "text/plain";
  return "application/octet-stream";
}

}  // namespace

FileServer::FileServer(std::string root, std::optional<TlsFiles> tls) : root_(std::move(root)), tls_(std::move(tls)) {}

FileServer::~FileServer() { Stop(); }

// A running server is stopped first. Faults and request records are not touched, so they carry
// over a restart.
bool FileServer::Start(int port) {
  Stop();
  if (tls_) server_ = std::make_unique<httplib::SSLServer>(tls_->serverCert.c_str(), tls_->serverKey.c_str());
  else server_ = std::make_unique<httplib::Server>();
  // A TLS server whose certificate or key cannot be loaded shows up here, before any attempt to
  // listen.
  if (!server_->is_valid()) {
    engine::LogError("[FileServer] cannot set up the server (certificate {})", tls_ ? tls_->serverCert : "");
    server_.reset();
    return false;
  }
  // Stop waits for kept-alive connections to go idle, so they are kept briefly.
  server_->set_keep_alive_max_count(100000);
  server_->set_keep_alive_timeout(1);
  server_->set_tcp_nodelay(true);
  // Handlers must be in place before the listening thread starts taking requests.
  Install();
  port_ = RunOnLoopback(*server_, port, thread_);
  if (port_ <= 0) {
    engine::LogError("[FileServer] cannot listen on 127.0.0.1:{}", port);
    server_.reset();
    port_ = 0;
    return false;
  }
  return true;
}

void FileServer::Stop() {
  if (!server_) return;
  // Raised before the shutdown so that handlers held by a silent fault or trickling a body give
  // up; otherwise the shutdown could wait on them. It is lowered again below, or silent faults
  // would answer 503 at once after a restart.
  stopping_ = true;
  StopLoopback(*server_, thread_);
  server_.reset();
  stopping_ = false;
}

// Looks the fault up afresh on each call, which is how a request already held notices that
// SetFault, ClearFaults or LoadFaults ended the silence. Takes mutex_, so the caller must not hold
// it.
bool FileServer::Silent(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = faults_.find(path);
  return it != faults_.end() && it->second.fault.silent;
}

// Ends in a slash, so append paths without their leading one; the keys for faults and counts keep
// it.
std::string FileServer::BaseUrl() const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + "/";
}

void FileServer::SetFault(const std::string& path, const Fault& fault) {
  std::lock_guard lock(mutex_);
  // A new PathFault replaces the old one, so failFirst counts afresh, while RequestCount goes on
  // from its total.
  faults_[path] = PathFault{fault};
}

void FileServer::ClearFaults() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

bool FileServer::LoadFaults(const std::string& jsonPath) {
  auto text = engine::Files::ReadText(jsonPath);
  if (!text) {
    engine::LogError("[FileServer] cannot read {}", jsonPath);
    return false;
  }
  try {
    auto json = nlohmann::json::parse(*text);
    // Filled apart from the live table: a parse error or a value of the wrong type throws before
    // the swap, and the current faults stay as they were.
    std::map<std::string, PathFault> faults;
    for (const auto& [path, entry] : json.items()) {
      Fault fault;
      fault.failFirst = entry.value("failFirst", 0);
      fault.failStatus = entry.value("failStatus", 500);
      fault.status = entry.value("status", 0);
      fault.delayMs = entry.value("delayMs", 0);
      // Negative means no cut, because 0 is a real cut that sends no body.
      fault.cutAfter = entry.value("cutAfter", -1L);
      fault.wrongBytes = entry.value("wrongBytes", false);
      fault.drop = entry.value("drop", false);
      fault.redirectTo = entry.value("redirectTo", std::string());
      fault.silent = entry.value("silent", false);
      fault.trickleMs = entry.value("trickleMs", 0);
      faults[path] = PathFault{fault};
    }
    std::lock_guard lock(mutex_);
    faults_ = std::move(faults);
    return true;
  } catch (const std::exception& e) {
    engine::LogError("[FileServer] bad fault file {}: {}", jsonPath, e.what());
    return false;
  }
}

int FileServer::RequestCount(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = counts_.find(path);
  return it == counts_.end() ? 0 : it->second;
}

int FileServer::TotalRequests() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(requests_.size());
}

std::vector<std::string> FileServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// An empty result means either no POST to this path or one with an empty body.
std::string FileServer::LastBody(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = bodies_.find(path);
  return it == bodies_.end() ? std::string() : it->second;
}

void FileServer::Install() {
  // Counts the request and returns the fault of its path; true when a fault already answered it.
  auto enter = [this](const httplib::Request& req, httplib::Response& res, Fault& fault) {
    int seen = 0;
    {
      // The lock ends before any sleeping, so a delayed or silent request does not hold up others.
      // Recording comes first, so requests answered by a fault count too.
      std::lock_guard lock(mutex_);
      ++counts_[req.path];
      // Keeps the query string, unlike the counts: "GET /a.json?v=2" is listed here but counted
      // under "/a.json".
      requests_.push_back(req.method + " " + req.target);
      if (req.method == "POST") bodies_[req.path] = req.body;
      auto it = faults_.find(req.path);
      if (it != faults_.end()) {
        fault = it->second.fault;
        seen = ++it->second.seen;
      }
    }
    if (fault.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fault.delayMs));
    // Once the silence is lifted, the request goes on with the fault copied at its start,
    // including any redirect or status in it.
    if (fault.silent) {
      while (!stopping_ && Silent(req.path)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (stopping_) {
        res.status = 503;
        return true;
      }
    }
    if (!fault.redirectTo.empty()) {
      res.set_redirect(fault.redirectTo);
      return true;
    }
    // With failFirst 2, failStatus 500 and status 0, requests 1 and 2 get 500 and the third gets
    // 0, meaning the normal answer. A redirect is handled earlier and wins over both statuses.
    int status = seen > 0 && seen <= fault.failFirst ? fault.failStatus : fault.status;
    if (status == 0) return false;
    res.status = status;
    res.set_content("fault " + std::to_string(status), "text/plain");
    return true;
  };

  server_->Get(".*", [this, enter](const httplib::Request& req, httplib::Response& res) {
    Fault fault;
    if (enter(req, res, fault)) return;
    auto local = LocalPath(root_, req.path);
    // A directory or a refused path ends in the same 404 as a missing file.
    auto bytes = local && engine::Files::IsDirectory(*local) ? std::nullopt
                 : local                                     ? engine::Files::ReadText(*local)
                                                             : std::nullopt;
    if (!bytes) {
      res.status = 404;
      res.set_content("not found", "text/plain");
      return;
    }
    // Shared because the content providers below run after this handler has returned.
    auto body = std::make_shared<std::string>(std::move(*bytes));
    // Flipping every bit keeps the length, so only a check of the content can notice.
    if (fault.wrongBytes)
      for (char& c : *body) c = static_cast<char>(~c);
    std::string type = ContentType(req.path);
    // Trickling returns before the cut is looked at, so drop and cutAfter have no effect alongside
    // it.
    if (fault.trickleMs > 0) {
      // States the whole length at once, then sends one byte per period until done, stopped or refused.
      auto period = std::chrono::milliseconds(fault.trickleMs);
      res.set_content_provider(body->size(), type,
                               [this, body, period](size_t offset, size_t, httplib::DataSink& sink) {
                                 std::this_thread::sleep_for(period);
                                 return !stopping_ && offset < body->size() && sink.write(body->data() + offset, 1);
                               });
      return;
    }
    // A cut at or past the end sends the whole body, so an empty file is answered normally even
    // with drop.
    long cutAfter = fault.drop ? 0 : fault.cutAfter;
    if (cutAfter < 0 || static_cast<size_t>(cutAfter) >= body->size()) {
      res.set_content(*body, type);
      return;
    }
    // States the whole length, sends only the first bytes, then drops the connection.
    size_t cut = static_cast<size_t>(cutAfter);
    // For 10 bytes cut at 4, the first call writes 4 bytes and the next, at offset 4, returns
    // false, which ends the connection 6 bytes short.
    res.set_content_provider(body->size(), type, [body, cut](size_t offset, size_t, httplib::DataSink& sink) {
      if (offset >= cut) return false;
      sink.write(body->data() + offset, cut - offset);
      return true;
    });
  });

  // Only the faults handled in enter apply here; wrongBytes, trickleMs, cutAfter and drop affect
  // GET alone.
  server_->Post(".*", [enter](const httplib::Request& req, httplib::Response& res) {
    Fault fault;
    if (enter(req, res, fault)) return;
    res.set_content(req.body, req.get_header_value("Content-Type"));
  });
}

}  // namespace tools
