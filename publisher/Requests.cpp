/*
 * Builds request addresses as text; sending them is left to the callers. A signed request is made
 * in three steps: write the query, sign it with a key tied to the endpoint, then append the
 * signature to the address. Token, app key and Host are read from shared statics at the moment of
 * the call, so they must be set before.
 */
#include "publisher/Requests.h"

#include "engine/web/WebRequest.h"
#include "publisher/Codec.h"
#include "publisher/CreateSign.h"
#include "publisher/MD5Managed.h"
#include "publisher/OVSDK.h"
#include "publisher/UrlInvariant.h"

#include <fmt/format.h>

namespace Orrivane {

using Service::UrlInvariant;

// An MD5 digest is 16 bytes, which Base64 turns into 24 characters ending in "==".
std::string Requests::PasswordDigest(std::string_view password) {
  std::vector<uint8_t> digest = Utilities::MD5Managed().ComputeHash(password);
  return Codec::Base64(digest.data(), digest.size());
}

// Key "K", Host "H" and path "/user/signin" give "KH/user/signin", so the same query signed for
// another endpoint gets another signature.
std::string Requests::SigningKey(std::string_view key, std::string_view path) {
  return fmt::format("{}{}{}", key, UrlInvariant::Host, path);
}

SignedRequest Requests::Account(std::string_view path, std::string_view account, std::string_view password,
                                int64_t ticks) {
  SignedRequest r;
  // The order and spelling of the parameters are part of the signed text. The address reuses this
  // very string, which keeps the two identical; `ticks` is passed in for the same reason, as a
  // second clock reading could differ.
  r.content = fmt::format("account={}&password={}&token={}&appkey={}&_={}", account, PasswordDigest(password),
                          OVSDK::Token, OVSDK::iAppKey, ticks);
  r.sign = CreateSign::Sign(r.content, SigningKey(OVSDK::iAppKey, path));
  r.url = fmt::format("{}?{}&sign={}", UrlInvariant::Url(path), r.content, r.sign);
  return r;
}

SignedRequest Requests::SignIn(std::string_view account, std::string_view password, int64_t ticks) {
  return Account("/user/signin", account, password, ticks);
}

SignedRequest Requests::SignUp(std::string_view account, std::string_view password, int64_t ticks) {
  return Account("/user/normalsignup", account, password, ticks);
}

SignedRequest Requests::SignOut(int64_t ticks) {
  SignedRequest r;
  r.content = fmt::format("token={}&appkey={}&_={}", OVSDK::Token, OVSDK::iAppKey, ticks);
  // The path is spelled out here while the address comes from SignOutUrl(); both must mean the
  // same endpoint.
  r.sign = CreateSign::Sign(r.content, SigningKey(OVSDK::iAppKey, "/user/signout"));
  r.url = fmt::format("{}?{}&sign={}", UrlInvariant::SignOutUrl(), r.content, r.sign);
  return r;
}

std::string Requests::NewGuestAccount() { return UrlInvariant::Url("/user/getNewAccount"); }

// Nothing is signed here: the core's stored signature is sent, or an empty one without a core.
// BindEmail uses the same path, and "flag=1" here against "code" there sets the two requests
// apart.
std::string Requests::SendEmailCode(std::string_view email, int64_t ticks) {
  const OVSDK* core = OVSDK::_Instance.Get();
  return fmt::format("{}?email={}&flag=1&token={}&_={}&sign={}",
                     UrlInvariant::Url("/user/sendIdentiEmail/bindEmailSave"), email, OVSDK::Token, ticks,
                     core ? core->sign : std::string());
}

std::string Requests::BindEmail(std::string_view email, std::string_view code, int64_t ticks) {
  const OVSDK* core = OVSDK::_Instance.Get();
  return fmt::format(
      "{}?email={}&code={}&token={}&_={}&sign={}", UrlInvariant::Url("/user/sendIdentiEmail/bindEmailSave"),
      engine::WebRequest::EncodeFormValue(email), code, OVSDK::Token, ticks, core ? core->sign : std::string());
}

SignedRequest Requests::RatingRequest(std::string_view path, std::string_view token, std::string_view userId) {
  SignedRequest r;
  // The signed text drops the "=" after "appkey" and "customerkey"; the address keeps them.
  r.content = fmt::format("token={}&appkey{}&customerkey{}", token, OVSDK::iAppKey, userId);
  r.sign = CreateSign::Sign(r.content, SigningKey(OVSDK::iAppKey, path));
  r.url = fmt::format("{}?token={}&appkey={}&customerkey={}&sign={}", UrlInvariant::Url(path), token, OVSDK::iAppKey,
                      userId, r.sign);
  return r;
}

SignedRequest Requests::Rating(std::string_view token, std::string_view userId) {
  return RatingRequest("/user/ratingReview", token, userId);
}

SignedRequest Requests::RatingState(std::string_view token, std::string_view userId) {
  return RatingRequest("/user/isRatingReview", token, userId);
}

// The page id is the last path segment: "7" gives an address ending in
// "/user/module/7?action=clause".
std::string Requests::TermsPage(std::string_view pageId) {
  return fmt::format("{}{}?action=clause", UrlInvariant::Url("/user/module/"), pageId);
}

// Here the service token takes the place of the page id, so the address differs per token and is
// as secret as the token.
std::string Requests::RetrievePage() {
  return fmt::format("{}{}?action=retrieve", UrlInvariant::Url("/user/module/"), OVSDK::Token);
}

}  // namespace Orrivane
