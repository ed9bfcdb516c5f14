#include "engine/web/FtpTransfer.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>

namespace engine {
namespace {

struct Upload {
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
};

size_t ReadUpload(char* out, size_t size, size_t n, void* user) {
  auto* up = static_cast<Upload*>(user);
  const size_t left = up->bytes->size() - up->at;
  const size_t take = std::min(left, size * n);
  if (take) std::memcpy(out, up->bytes->data() + up->at, take);
  up->at += take;
  return take;
}

size_t WriteDownload(char* data, size_t size, size_t n, void* user) {
  auto* out = static_cast<std::vector<uint8_t>*>(user);
  out->insert(out->end(), data, data + size * n);
  return size * n;
}

FtpResult Transfer(const std::string& url, const FtpAccount& account, const std::vector<uint8_t>* upload,
                   const std::string& caBundle) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  FtpResult result;
  CURL* easy = curl_easy_init();
  if (!easy) {
    result.error = "no transfer handle";
    return result;
  }
  char error[CURL_ERROR_SIZE] = {};
  Upload up{upload};
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(easy, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caBundle.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caBundle.c_str());
  curl_easy_setopt(easy, CURLOPT_USERNAME, account.user.c_str());
  curl_easy_setopt(easy, CURLOPT_PASSWORD, account.password.c_str());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(easy, CURLOPT_FTP_USE_EPSV, 0L);
  if (upload) {
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, &ReadUpload);
    curl_easy_setopt(easy, CURLOPT_READDATA, &up);
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(upload->size()));
  } else {
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteDownload);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &result.bytes);
  }
  const CURLcode code = curl_easy_perform(easy);
  curl_easy_cleanup(easy);
  result.ok = code == CURLE_OK;
  if (!result.ok) result.error = error[0] ? std::string(error) : std::string(curl_easy_strerror(code));
  return result;
}

}  // namespace

FtpResult FtpUpload(const std::string& url, const FtpAccount& account, const std::vector<uint8_t>& bytes,
                    const std::string& caBundle) {
  return Transfer(url, account, &bytes, caBundle);
}

FtpResult FtpDownload(const std::string& url, const FtpAccount& account, const std::string& caBundle) {
  return Transfer(url, account, nullptr, caBundle);
}

std::string FtpUrlForLog(const std::string& url) {
  const size_t scheme = url.find("://");
  const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
  const size_t slash = url.find('/', start);
  const size_t at = url.rfind('@', slash == std::string::npos ? url.size() : slash);
  if (at == std::string::npos || at < start) return url;
  return url.substr(0, start) + url.substr(at + 1);
}

}  // namespace engine
