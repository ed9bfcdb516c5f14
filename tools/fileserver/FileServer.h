#pragma once

#include "tools/fileserver/TestCertificates.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace tools {

// What a path answers instead of its file.
struct Fault {
  int failFirst = 0;  // the first N requests after the fault was set answer `failStatus`
  int failStatus = 500;
  int status = 0;           // every request answers this status (404, 500, ...) when not 0
  int delayMs = 0;          // the answer waits this long
  long cutAfter = -1;       // only this many body bytes are sent, then the connection closes
  bool drop = false;        // the connection closes right after the headers, before any body byte
  bool wrongBytes = false;  // the body's bytes are inverted (same size, wrong content)
  std::string redirectTo;   // not empty: every request answers 302 with this Location
  bool silent = false;      // the request is read and not answered while the fault lasts (or until Stop)
  int trickleMs = 0;        // the body goes out one byte every this many milliseconds
};

// A file server on 127.0.0.1 only, over HTTP or HTTPS, serving a folder laid out like the operator's file
// tree, with faults per path. GET and HEAD serve files; POST answers with the body it received. The
// request counts and the fault table are safe to use from the test thread while the server runs.
class FileServer {
 public:
  explicit FileServer(std::string root, std::optional<TlsFiles> tls = std::nullopt);
  ~FileServer();
  FileServer(const FileServer&) = delete;
  FileServer& operator=(const FileServer&) = delete;

  // Listens on 127.0.0.1:`port` (0 picks a free port) in a thread of its own. False when it cannot listen.
  bool Start(int port = 0);
  void Stop();
  int Port() const { return port_; }
  // "http://127.0.0.1:PORT/" or "https://127.0.0.1:PORT/".
  std::string BaseUrl() const;

  // `path` is the URL path without the query, starting with "/".
  void SetFault(const std::string& path, const Fault& fault);
  void ClearFaults();
  // Reads faults from a JSON object: {"/a.json": {"failFirst": 2, "status": 404, ...}, ...}. False when
  // the file does not parse.
  bool LoadFaults(const std::string& jsonPath);

  int RequestCount(const std::string& path) const;
  int TotalRequests() const;
  // Every request so far as "METHOD path?query", in arrival order.
  std::vector<std::string> Requests() const;
  // The body of the last POST to `path`.
  std::string LastBody(const std::string& path) const;

 private:
  struct PathFault {
    Fault fault;
    int seen = 0;  // requests since the fault was set
  };
  void Install();
  // True while the fault of `path` keeps its requests unanswered.
  bool Silent(const std::string& path) const;

  std::string root_;
  std::optional<TlsFiles> tls_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};  // answers that wait or trickle end when set

  mutable std::mutex mutex_;
  std::map<std::string, PathFault> faults_;
  std::map<std::string, int> counts_;
  std::map<std::string, std::string> bodies_;
  std::vector<std::string> requests_;
};

}  // namespace tools
