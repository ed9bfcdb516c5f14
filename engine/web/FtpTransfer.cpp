/*
 * Runs one blocking FTP transfer on a libcurl handle made for that call. Upload and download share
 * one routine, in which a null upload buffer means a download. While libcurl performs the transfer
 * it calls back to fetch the bytes to send or to hand over those received, and a Progress on the
 * caller's stack carries the position and the size cap between those calls. The result holds
 * either success or an error text, with no partial download.
 */
#include "engine/web/FtpTransfer.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace engine {
namespace {

// One transfer's state, shared by libcurl's callbacks.
struct Progress {
  // Null for a download. The buffers are borrowed and must outlive the transfer.
  const std::vector<uint8_t>* upload = nullptr;
  size_t at = 0;
  std::vector<uint8_t>* download = nullptr;
  uint64_t maxDownload = 0;
  bool overLimit = false;
};

// Whole seconds, at least one: libcurl's unit for these waits.
long Seconds(int ms) { return std::max(1L, static_cast<long>((ms + 999) / 1000)); }

// Hands out the next piece and moves the position on; 0 tells libcurl the upload is at its end.
// With 100 bytes to send and room for 64, the calls give 64, then 36, then 0.
size_t ReadUpload(char* out, size_t size, size_t n, void* user) {
  auto* p = static_cast<Progress*>(user);
  const size_t left = p->upload->size() - p->at;
  const size_t take = std::min(left, size * n);
  // An empty vector may have a null data pointer, which memcpy must not get even for no bytes.
  if (take) std::memcpy(out, p->upload->data() + p->at, take);
  p->at += take;
  return take;
}

size_t WriteDownload(char* data, size_t size, size_t n, void* user) {
  auto* p = static_cast<Progress*>(user);
  // Checked before the append, so the buffer never grows past the cap; a download of exactly the
  // cap passes.
  if (p->download->size() + size * n > p->maxDownload) {
    p->overLimit = true;
    return 0;  // anything short of the whole makes libcurl stop the transfer
  }
  p->download->insert(p->download->end(), data, data + size * n);
  return size * n;
}

FtpResult Transfer(const std::string& url, const FtpAccount& account, const std::vector<uint8_t>* upload,
                   const std::string& caBundle, const FtpLimits& limits) {
  static std::once_flag once;
  // Calls may come from several threads, and the first one sets libcurl up for all of them.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  FtpResult result;
  CURL* easy = curl_easy_init();
  if (!easy) {
    result.error = "no transfer handle";
    return result;
  }
  // libcurl keeps pointers to this buffer and to the progress below, so both must live until the
  // handle is cleaned up.
  char error[CURL_ERROR_SIZE] = {};
  Progress progress;
  progress.upload = upload;
  progress.download = &result.bytes;
  progress.maxDownload = limits.maxDownloadBytes;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
  // With a plain ftp URL this demands the upgrade to TLS for control and data alike; a server that
  // refuses it fails the transfer instead of getting the password in clear text.
  curl_easy_setopt(easy, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caBundle.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caBundle.c_str());
  curl_easy_setopt(easy, CURLOPT_USERNAME, account.user.c_str());
  curl_easy_setopt(easy, CURLOPT_PASSWORD, account.password.c_str());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error);
  // Signals belong to the whole process, and this may run on any thread.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.transfer.connectTimeoutMs));
  // A command's answer waits no longer than a connect or a stall may last, and the data moves at the
  // low-speed limit at least; libcurl counts both in whole seconds.
  curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                   Seconds(std::max(limits.transfer.connectTimeoutMs, limits.transfer.lowSpeedTimeMs)));
  // The option is read as a long from a variable argument list, so the cast is needed.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(limits.transfer.lowSpeedBytesPerSecond));
  // 1500 ms become (1500 + 999) / 1000 = 2 seconds, and 0 ms become 1.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, Seconds(limits.transfer.lowSpeedTimeMs));
  // Passive connections are asked for with PASV, without trying EPSV first.
  curl_easy_setopt(easy, CURLOPT_FTP_USE_EPSV, 0L);
  if (upload) {
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, &ReadUpload);
    curl_easy_setopt(easy, CURLOPT_READDATA, &progress);
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(upload->size()));
  } else {
    // A stated size over the cap fails before any byte is read.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxDownloadBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteDownload);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &progress);
  }
  const CURLcode code = curl_easy_perform(easy);
  curl_easy_cleanup(easy);
  result.ok = code == CURLE_OK;
  if (result.ok) return result;
  // Asked first, because a callback that stops the transfer reaches libcurl as a mere write error.
  if (progress.overLimit || code == CURLE_FILESIZE_EXCEEDED)
    result.error = fmt::format("The download exceeds the limit of {} bytes", limits.maxDownloadBytes);
  else result.error = error[0] ? std::string(error) : std::string(curl_easy_strerror(code));
  // Whatever arrived before the failure is dropped.
  result.bytes.clear();
  return result;
}

}  // namespace

FtpResult FtpUpload(const std::string& url, const FtpAccount& account, const std::vector<uint8_t>& bytes,
                    const std::string& caBundle, const FtpLimits& limits) {
  return Transfer(url, account, &bytes, caBundle, limits);
}

FtpResult FtpDownload(const std::string& url, const FtpAccount& account, const std::string& caBundle,
                      const FtpLimits& limits) {
  return Transfer(url, account, nullptr, caBundle, limits);
}

// The first slash after the scheme bounds the search, so an @ in the path is left alone, and the
// last @ before it counts, as a password may hold one too. From u:p@q@host/a this leaves host/a.
std::string FtpUrlForLog(const std::string& url) {
  const size_t scheme = url.find("://");
  const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
  const size_t slash = url.find('/', start);
  const size_t at = url.rfind('@', slash == std::string::npos ? url.size() : slash);
  if (at == std::string::npos || at < start) return url;
  return url.substr(0, start) + url.substr(at + 1);
}

}  // namespace engine
