/*
 * Carries one web request from its settings through the transfer to its result. Send builds a
 * libcurl handle and gives it to the current client, whose polls then bring body, headers and
 * upload counts in through static callbacks. A request ends by Finish, with libcurl's result, or
 * by Fail, with a text of its own; both settle the error first, then the file, then mark the
 * request done and release the handle. A download to a file reaches its target only when no error
 * was set. The request's address is stored in the handle, so it must stay put while it runs.
 */
#include "engine/web/WebRequest.h"

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/web/WebClient.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <strings.h>

namespace engine {

namespace {

// Taken as unsigned char because tolower is undefined for negative values, which bytes above 127
// may be as plain char.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string Trim(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  return std::string(text.substr(b, e - b));
}

}  // namespace

struct WebRequest::Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  // libcurl writes its error text here, so the buffer must live as long as the handle.
  std::array<char, CURL_ERROR_SIZE> errorBuffer{};
  std::unique_ptr<AtomicFile> file;  // a download to a file: whole or not at all

  // The handle goes first, since libcurl uses the header list without copying it.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }
};

// Static functions, as libcurl takes plain function pointers; the user pointer brings the object
// back and must have the type Send registered.
struct WebRequest::Callbacks {
  static size_t Body(char* data, size_t size, size_t count, void* user) {
    return static_cast<WebRequest*>(user)->ReceiveBody(data, size * count);
  }
  static size_t Header(char* data, size_t size, size_t count, void* user) {
    static_cast<WebRequest*>(user)->ReceiveHeader(data, size * count);
    return size * count;
  }
  static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploadNow) {
    // A running total, which the stall check and the upload progress read.
    static_cast<WebRequest*>(user)->uploaded_ = static_cast<uint64_t>(uploadNow);
    // Anything but 0 would abort the transfer.
    return 0;
  }
  static CURLcode SslContext(CURL*, void* sslContext, void* user) {
    static_cast<const WebClient*>(user)->AddTrust(sslContext);
    return CURLE_OK;
  }
};

WebRequest::WebRequest(Method method, std::string url) : method_(method), url_(std::move(url)) {}

// A request still under way is taken out of its client first, which would otherwise keep a pointer
// to it.
WebRequest::~WebRequest() {
  if (sent_ && !done_) Fail("Request aborted");
  else Release();
}

std::unique_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::unique_ptr<WebRequest>(new WebRequest(Method::Get, std::move(url)));
}

std::unique_ptr<WebRequest> WebRequest::Head(std::string url) {
  return std::unique_ptr<WebRequest>(new WebRequest(Method::Head, std::move(url)));
}

std::unique_ptr<WebRequest> WebRequest::Download(std::string url, std::string path) {
  auto request = Get(std::move(url));
  // A path sends the body to a file instead of memory and selects the client's file limit.
  request->path_ = std::move(path);
  return request;
}

std::unique_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
  auto request = std::unique_ptr<WebRequest>(new WebRequest(Method::Post, std::move(url)));
  request->body_ = std::move(body);
  request->contentType_ = std::move(contentType);
  return request;
}

std::unique_ptr<WebRequest> WebRequest::PostForm(std::string url, const Form& fields) {
  return Post(std::move(url), EncodeForm(fields), "application/x-www-form-urlencoded");
}

std::unique_ptr<WebRequest> WebRequest::GetAndWait(std::string url, std::string contentType) {
  WebClient* current = WebClient::Current();
  // Being the newest client, this one is what Send picks, so the loop below moves this request
  // alone and leaves those of the former client where they are. It takes over that client's
  // settings, or the defaults when there is none.
  WebClient own(current ? current->Settings() : WebSettings{});
  auto request = Get(std::move(url));
  if (!contentType.empty()) request->SetHeader("Content-Type", contentType);
  // A failed Send has already marked the request done, with its error set.
  if (request->Send())
    while (!request->IsDone()) own.Poll(50);
  return request;
}

// Works byte by byte, so a UTF-8 character becomes several escapes: "a b&é" gives "a+b%26%C3%A9".
std::string WebRequest::EncodeFormValue(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '*') out += static_cast<char>(c);
    else if (c == ' ') out += '+';
    else out += fmt::format("%{:02X}", c);
  }
  return out;
}

// Keeps the order of the fields and any repeated names; an empty value still gets its equals sign,
// as in "a=1&b=".
std::string WebRequest::EncodeForm(const Form& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += '&';
    out += EncodeFormValue(fields[i].first);
    out += '=';
    out += EncodeFormValue(fields[i].second);
  }
  return out;
}

void WebRequest::SetHeader(const std::string& name, const std::string& value) { headers_.emplace_back(name, value); }

void WebRequest::SetExpectedSize(uint64_t bytes) { expectedSize_ = bytes; }

void* WebRequest::Handle() const { return transfer_ ? transfer_->easy : nullptr; }

// An expected size is a hard cap that replaces the client's limits, even when it is larger than
// they are.
uint64_t WebRequest::Limit() const {
  if (expectedSize_) return *expectedSize_;
  if (!client_) return 0;
  return path_.empty() ? client_->Settings().maxMemoryBytes : client_->Settings().maxFileBytes;
}

// Apart from a second call, each way to return false goes through Fail, so the request is then
// done and carries an error text.
bool WebRequest::Send() {
  if (sent_) {
    LogError("[WebRequest] a request was sent twice");  // its address may carry a token
    return false;
  }
  // Set before anything can fail: a request whose sending failed cannot be sent again.
  sent_ = true;
  WebClient* client = WebClient::Current();
  if (!client) {
    Fail("No web client");
    return false;
  }
  client_ = client;
  transfer_ = std::make_unique<Transfer>();
  CURL* easy = curl_easy_init();
  if (!easy) {
    Fail("Cannot create a transfer");
    return false;
  }
  transfer_->easy = easy;
  curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
  // Lets the client's poll find the request from the handle in a completion message.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer_->errorBuffer.data());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // A request made over TLS stays on TLS: a redirect cannot move it to plain http.
  bool tls = url_.size() >= 8 && strncasecmp(url_.c_str(), "https://", 8) == 0;
  // A file address may be requested directly, but a redirect cannot lead to one.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, tls ? "https" : "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 8L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(client->Settings().limits.connectTimeoutMs));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // Without extra anchors libcurl's own trust setup is left as it is.
  if (!client->Settings().extraCaBundle.empty()) {
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &Callbacks::SslContext);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, static_cast<const void*>(client));
  }
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Callbacks::Body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Callbacks::Header);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Callbacks::Progress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
  // The progress callback is off by default, and without it uploads would not count as movement.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  // An answer to HEAD may state a length far over the limit and yet send no body, so it gets no
  // size cap.
  if (method_ == Method::Head) curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  else  // a stated Content-Length over the limit fails before any byte is read
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(Limit()));
  if (method_ == Method::Post) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // libcurl does not copy the body, so it must stay unchanged until the transfer ends. The
    // explicit size lets it hold zero bytes.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body_.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
    if (!contentType_.empty())
      transfer_->headers = curl_slist_append(transfer_->headers, ("Content-Type: " + contentType_).c_str());
  }
  for (const auto& [name, value] : headers_)
    transfer_->headers = curl_slist_append(transfer_->headers, (name + ": " + value).c_str());
  if (transfer_->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer_->headers);

  if (!path_.empty()) {
    // Opened before the transfer starts, so a path that cannot be written fails without any
    // network traffic.
    transfer_->file = std::make_unique<AtomicFile>(path_);
    if (!transfer_->file->IsOpen()) {
      Fail(fmt::format("Cannot write file {}", path_));
      return false;
    }
  }
  if (!client->Add(*this)) {
    Fail("Cannot start the transfer");
    return false;
  }
  // Started only now. A default watch begins at the clock's epoch, so the first poll could find
  // its window long over with nothing moved.
  stall_ = StallWatch(client->Settings().limits, StallWatch::Clock::now());
  return true;
}

bool WebRequest::Stalled(StallWatch::Clock::time_point now) {
  // Headers and sent bytes count too, so a long upload without an answer yet is no stall. The
  // default limits ask for 1 byte/s * 30 s = 30 bytes in a window.
  return stall_.Stalled(received_ + headerBytes_ + uploaded_, now);
}

void WebRequest::Abort() {
  if (!done_) Fail("Request aborted");
}

size_t WebRequest::ReceiveBody(const char* bytes, size_t size) {
  // Catches bodies whose length was not stated. With a limit of 1000 and 900 bytes received, a
  // piece of 100 passes and one of 101 stops the transfer.
  if (received_ + size > Limit()) {
    overLimit_ = true;
    return 0;  // anything short of `size` makes libcurl stop the transfer
  }
  if (transfer_->file) {
    // A failed write also stops the transfer, but without the over-limit mark, so Finish reports
    // libcurl's own error.
    if (!transfer_->file->Write(bytes, size)) return 0;
  } else if (method_ != Method::Head) {
    data_.insert(data_.end(), bytes, bytes + size);
  }
  received_ += size;
  return size;
}

void WebRequest::ReceiveHeader(const char* line, size_t size) {
  headerBytes_ += size;
  std::string_view text(line, size);
  if (text.starts_with("HTTP/")) {
    // A new answer (after a redirect or "100 Continue") replaces the headers of the one before.
    statusLine_ = Trim(text);
    responseHeaders_.clear();
    statedLength_ = -1;
    return;
  }
  size_t colon = text.find(':');
  // Passes over the blank line that ends the headers.
  if (colon == std::string_view::npos) return;
  std::string name = Lower(Trim(text.substr(0, colon)));
  // Stored under the lower-case name, which makes lookups ignore case. A repeated header keeps its
  // last value.
  responseHeaders_[name] = Trim(text.substr(colon + 1));
  if (name == "content-length") {
    try {
      statedLength_ = std::stoll(responseHeaders_[name]);
    } catch (...) {
      statedLength_ = -1;
    }
  }
}

void WebRequest::Finish(int result) {
  auto code = static_cast<CURLcode>(result);
  curl_easy_getinfo(transfer_->easy, CURLINFO_RESPONSE_CODE, &responseCode_);
  // Comes first, since stopping in ReceiveBody reaches this point as a plain write error.
  if (overLimit_ || code == CURLE_FILESIZE_EXCEEDED) {
    networkError_ = true;
    error_ = fmt::format("The answer exceeds the limit of {} bytes", Limit());
  } else if (code != CURLE_OK) {
    networkError_ = true;
    const char* detail = transfer_->errorBuffer.data();
    error_ = *detail ? std::string(detail) : std::string(curl_easy_strerror(code));
  } else if (responseCode_ >= 400) {
    error_ = statusLine_.empty() ? fmt::format("HTTP {}", responseCode_) : statusLine_;
  }
  // Needs the final error_, which decides between commit and drop.
  FinishFile();
  done_ = true;
  Release();
}

void WebRequest::FinishFile() {
  if (!transfer_ || !transfer_->file) return;
  // Taken out of the transfer, so the file is closed on whichever path leaves this function.
  std::unique_ptr<AtomicFile> file = std::move(transfer_->file);
  if (!error_.empty()) return;  // dropped: the target stays as it was
  if (file->Commit()) return;
  // A failed commit turns a transfer that had succeeded into a failed one.
  networkError_ = true;
  error_ = fmt::format("Cannot write file {}", path_);
}

// Also works before there is a transfer: FinishFile and Release then find nothing to do.
void WebRequest::Fail(std::string error) {
  networkError_ = true;
  error_ = std::move(error);
  FinishFile();
  done_ = true;
  Release();
}

// The handle leaves the multi handle before it is freed. Later calls do nothing, and the client is
// not touched again, so it may end before the request does.
void WebRequest::Release() {
  if (client_ && transfer_ && transfer_->easy) client_->Remove(*this);
  transfer_.reset();
}

float WebRequest::DownloadProgress() const {
  if (done_ && error_.empty()) return 1.f;
  // The expected size wins over the stated length; with neither known, progress stays 0 until the
  // request succeeds.
  uint64_t total = expectedSize_ ? *expectedSize_ : statedLength_ > 0 ? static_cast<uint64_t>(statedLength_) : 0;
  if (total == 0) return 0.f;
  // Divided as doubles, since a float cannot hold large byte counts exactly. 250 of 1000 bytes
  // give 0.25.
  return std::min(1.f, static_cast<float>(static_cast<double>(received_) / static_cast<double>(total)));
}

float WebRequest::UploadProgress() const {
  // Without a body there is nothing to measure, so it jumps from 0 to 1 when the request is done,
  // failed or not.
  if (method_ != Method::Post || body_.empty()) return done_ ? 1.f : 0.f;
  return std::min(1.f, static_cast<float>(static_cast<double>(uploaded_) / static_cast<double>(body_.size())));
}

std::optional<std::string> WebRequest::ResponseHeader(const std::string& name) const {
  auto it = responseHeaders_.find(Lower(name));
  if (it == responseHeaders_.end()) return std::nullopt;
  return it->second;
}

}  // namespace engine
