#pragma once

#include "tools/fileserver/TestCertificates.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace tools {

// A loopback publisher service over HTTPS on 127.0.0.1, for tests and the demo: it answers every endpoint of
// the publisher client from raw (unescaped) queries, checks each signature by its endpoint's key rule (the
// application key followed by this peer's base address and the path; the report's MD5 over the order's
// secret), records the requests and fails on demand. Safe to use from the test thread while it runs.
class PublisherPeer {
 public:
  struct Request {
    std::string path;      // without the query
    std::string query;     // raw, as sent
    bool signed_ = false;  // the endpoint carries a signature
    bool signatureOk = false;
  };
  // A pay method of the pay-method list.
  struct Method {
    std::string name, icon, type, code, country;
  };

  PublisherPeer(TlsFiles tls, std::string appKey);
  ~PublisherPeer();
  PublisherPeer(const PublisherPeer&) = delete;
  PublisherPeer& operator=(const PublisherPeer&) = delete;

  // Listens on 127.0.0.1 (a free port) in a thread of its own. False when it cannot.
  bool Start();
  void Stop();
  // "https://127.0.0.1:PORT": the client's `Host`.
  std::string Host() const;

  // The service token /init hands out.
  std::string ServiceToken() const { return "SVC-TOKEN"; }
  // An account that can sign in.
  void AddAccount(const std::string& account, const std::string& password);
  // The next `count` requests to `path` answer `status` with an empty body.
  void FailNext(const std::string& path, int status, int count = 1);
  // Answers `path` with `body` instead of its usual answer, unchecked (empty: back to the usual one).
  void SetReply(const std::string& path, const std::string& body);
  // The pay-method list: its methods and the other entry's Num ("" leaves the OtherPayment out).
  void SetPayMethods(std::vector<Method> methods, std::string otherNum);
  // The order document's notification and return addresses (default: this peer's https ones).
  void SetOrderAddresses(const std::string& notifyUrl, const std::string& returnUrl);

  std::vector<Request> Requests() const;
  std::vector<Request> RequestsTo(const std::string& path) const;
  // Signed requests whose signature did not check out.
  int BadSignatures() const;
  // The e-mail code the peer sends (and accepts).
  static std::string EmailCode() { return "246810"; }

 private:
  struct Answer {
    int status = 200;
    std::string body;
    std::string type = "text/xml";
  };
  using Query = std::map<std::string, std::string>;
  void Install();
  Answer Handle(const std::string& path, const std::string& rawQuery);
  Answer Account(const std::string& path, const Query& q, const std::string& rawQuery, Request& record);
  Answer Report(const Query& q, Request& record);
  std::string PayList() const;
  std::string OrderDocument(const Query& q);
  bool SignedBy(const std::string& path, const std::string& content, const std::string& sign) const;

  TlsFiles tls_;
  std::string appKey_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;

  mutable std::mutex mutex_;
  std::vector<Request> requests_;
  std::map<std::string, std::string> accounts_;          // account -> password digest
  std::map<std::string, std::pair<int, int>> failures_;  // path -> (status, count)
  std::map<std::string, std::string> replies_;
  std::vector<Method> methods_;
  std::string otherNum_ = "6";
  std::string notifyUrl_, returnUrl_;
  std::string initSign_;
  std::map<std::string, std::string> orderSecrets_;  // order key -> secret
  int nextUser_ = 42;
  int nextOrder_ = 1;
};

}  // namespace tools
