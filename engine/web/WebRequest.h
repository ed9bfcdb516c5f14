#pragma once

#include "engine/web/TransferLimits.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class WebClient;

// One HTTP(S) or file:// request of the engine, run by the current WebClient and polled once per frame.
// Certificates are always verified. Sizes are bounded: a request with an expected size stops at it, others
// at the client's limits. Waits are bounded too: a connect that takes longer than the client's connect
// time-out, or a transfer slower than its low-speed limit, ends as a network error. Not movable: the client refers to
// it while it runs; destroying it aborts it.
class WebRequest {
 public:
  enum class Method { Get, Head, Post };
  using Form = std::vector<std::pair<std::string, std::string>>;

  // The body in memory.
  static std::unique_ptr<WebRequest> Get(std::string url);
  // Headers and the response code only.
  static std::unique_ptr<WebRequest> Head(std::string url);
  // The body written to `path` through a temporary file beside it: renamed into place on success, removed on
  // failure, so a failed download never leaves a partial file under `path`.
  static std::unique_ptr<WebRequest> Download(std::string url, std::string path);
  // Uploads `body` by POST; the answer's body in memory.
  static std::unique_ptr<WebRequest> Post(std::string url, std::string body, std::string contentType);
  // Posts the fields as "application/x-www-form-urlencoded".
  static std::unique_ptr<WebRequest> PostForm(std::string url, const Form& fields);
  // A blocking GET: runs on a web client of its own (with the current client's settings, so the same trust)
  // and returns once the request is done; read its Error() and Text(). The frame stalls meanwhile.
  static std::unique_ptr<WebRequest> GetAndWait(std::string url, std::string contentType = {});
  // Fields encoded as a form body: letters, digits and "-._*" kept, space as "+", every other byte as %XX.
  static std::string EncodeForm(const Form& fields);
  // One text encoded as a form value, as EncodeForm does.
  static std::string EncodeFormValue(std::string_view text);

  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  void SetHeader(const std::string& name, const std::string& value);
  // The body may not exceed `bytes`; a larger one ends the request with an error. Set before Send.
  void SetExpectedSize(uint64_t bytes);

  // Starts the request on the current web client. False, and done with an error, when there is no client,
  // it was sent before, or libcurl refuses it.
  bool Send();
  // A running request ends at once, done with the error "Request aborted".
  void Abort();

  bool IsDone() const { return done_; }
  // Empty on success. A transport failure has libcurl's text; an answer of 400 or above has its status line
  // ("HTTP/1.1 404 Not Found").
  const std::string& Error() const { return error_; }
  // No answer with a status came (connection, TLS, size limit, stall, abort).
  bool IsNetworkError() const { return networkError_; }
  bool IsHttpError() const { return done_ && !networkError_ && responseCode_ >= 400; }
  // The last answer's status code; 0 before one came and for file:// URLs.
  long ResponseCode() const { return responseCode_; }
  // Received body bytes over the expected size (or the stated Content-Length): 0 to 1; 1 once succeeded.
  float DownloadProgress() const;
  uint64_t DownloadedBytes() const { return received_; }
  float UploadProgress() const;
  // The body received in memory (also the body of an error answer). Empty for HEAD and downloads to files.
  const std::vector<uint8_t>& Data() const { return data_; }
  std::string Text() const { return std::string(data_.begin(), data_.end()); }
  // A header of the last answer by case-insensitive name, or nothing.
  std::optional<std::string> ResponseHeader(const std::string& name) const;
  const std::string& Url() const { return url_; }
  Method GetMethod() const { return method_; }

 private:
  friend class WebClient;
  struct Transfer;
  struct Callbacks;

  WebRequest(Method method, std::string url);
  uint64_t Limit() const;
  void* Handle() const;  // the libcurl easy handle while running
  size_t ReceiveBody(const char* bytes, size_t size);
  void ReceiveHeader(const char* line, size_t size);
  // Called by the client when libcurl reports the transfer's end (`result` is a CURLcode).
  void Finish(int result);
  // Called by the client's poll: true once the transfer has moved too little for too long.
  bool Stalled(StallWatch::Clock::time_point now);
  void Fail(std::string error);
  void FinishFile();
  void Release();

  Method method_;
  std::string url_;
  std::string path_;  // download target, empty for memory
  std::string body_;
  std::string contentType_;
  std::vector<std::pair<std::string, std::string>> headers_;
  std::optional<uint64_t> expectedSize_;

  std::unique_ptr<Transfer> transfer_;
  WebClient* client_ = nullptr;
  bool sent_ = false;
  bool done_ = false;
  bool networkError_ = false;
  bool overLimit_ = false;
  std::string error_;
  long responseCode_ = 0;
  std::string statusLine_;
  std::map<std::string, std::string> responseHeaders_;  // lower-case names
  std::vector<uint8_t> data_;
  uint64_t received_ = 0;
  int64_t statedLength_ = -1;
  uint64_t uploaded_ = 0;
  uint64_t headerBytes_ = 0;
  StallWatch stall_;
};

}  // namespace engine
