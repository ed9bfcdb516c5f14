#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Orrivane {

// A request address with the text its signature covers (empty for unsigned requests) and the signature.
struct SignedRequest {
  std::string url;
  std::string content;
  std::string sign;
};

// The publisher's account requests, built exactly as the service expects them from `Host`, the core's
// `iAppKey`, its service `Token` and `sign`. Values go into the queries unescaped unless said otherwise;
// `ticks` is the one clock reading of a request. The results carry keys and tokens: never log them.
class Requests {
 public:
  // Base64 of the MD5 of the password's UTF-8 bytes.
  static std::string PasswordDigest(std::string_view password);
  // The signing key of an endpoint: `key` followed by `Host` and `path`.
  static std::string SigningKey(std::string_view key, std::string_view path);

  static SignedRequest SignIn(std::string_view account, std::string_view password, int64_t ticks);
  static SignedRequest SignUp(std::string_view account, std::string_view password, int64_t ticks);
  static SignedRequest SignOut(int64_t ticks);
  static std::string NewGuestAccount();
  // The e-mail as typed; the `/init` signature is sent again.
  static std::string SendEmailCode(std::string_view email, int64_t ticks);
  // The e-mail in form escaping.
  static std::string BindEmail(std::string_view email, std::string_view code, int64_t ticks);
  // With the connector's token and user id.
  static SignedRequest Rating(std::string_view token, std::string_view userId);
  static SignedRequest RatingState(std::string_view token, std::string_view userId);

  // Browser pages.
  static std::string TermsPage(std::string_view pageId);
  static std::string RetrievePage();

 private:
  static SignedRequest Account(std::string_view path, std::string_view account, std::string_view password,
                               int64_t ticks);
  static SignedRequest RatingRequest(std::string_view path, std::string_view token, std::string_view userId);
};

}  // namespace Orrivane
