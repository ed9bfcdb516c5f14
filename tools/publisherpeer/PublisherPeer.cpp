/*
 * Plays the publisher's side over HTTPS: one catch-all GET handler cuts the raw target into path
 * and query, and Handle picks the answer, first a planned failure, then a set reply, then the
 * endpoint's own branch. Handle keeps `mutex_` for the whole request, so the helpers it calls must
 * not lock it again. Endpoints build on each other: /init stores the signature that the e-mail
 * endpoint expects, and the order page stores the secret that /ms/notify is checked with. Start
 * has to run before Host() is of use, because the port is part of every address and signing key.
 */
#include "tools/publisherpeer/PublisherPeer.h"

#include "engine/core/Log.h"
#include "tools/fileserver/LoopbackServer.h"

#include <fmt/format.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace tools {
namespace {

// A 2 x 2 picture for the pay-method icons.
const unsigned char kIcon[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
                               0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72,
                               0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
                               0xcf, 0xc0, 0xf0, 0x1f, 0x84, 0x41, 0x08, 0x0c, 0x01, 0x45, 0xcc, 0x07, 0xf9, 0xca, 0x27,
                               0x19, 0xcf, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// EVP_EncodeBlock writes four characters for every three bytes begun, plus a closing zero, hence
// the extra byte that the resize drops again. A 16-byte digest needs 4 * 6 + 1 = 25 bytes and
// leaves 24 characters.
std::string Base64(const unsigned char* data, size_t size) {
  std::string out(4 * ((size + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
  out.resize(static_cast<size_t>(n));
  return out;
}

// The key and the content are taken byte for byte. The 20-byte SHA-1 code becomes 28 characters of
// Base64.
std::string HmacSha1Base64(const std::string& key, const std::string& content) {
  unsigned char code[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(content.data()),
       content.size(), code, &length);
  return Base64(code, length);
}

// Returns the 16 raw bytes: the buffer starts at OpenSSL's largest digest size and is cut to the
// length reported.
std::vector<unsigned char> Md5(const std::string& text) {
  std::vector<unsigned char> digest(EVP_MAX_MD_SIZE);
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_md5(), nullptr);
  digest.resize(length);
  return digest;
}

// Two lower-case digits per byte with the leading zero kept, so the text has 32 characters.
std::string Md5Hex(const std::string& text) {
  std::string out;
  for (unsigned char b : Md5(text)) out += fmt::format("{:02x}", b);
  return out;
}

// Splits a raw query at "&" and each pair at its first "=", without decoding.
std::map<std::string, std::string> Split(const std::string& query) {
  std::map<std::string, std::string> out;
  size_t start = 0;
  // `<=` is fine here: a start at the very end gives an empty pair, which is skipped, and the next
  // start lies past the end.
  while (start <= query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    std::string pair = query.substr(start, end - start);
    size_t eq = pair.find('=');
    // Cutting at the first "=" keeps Base64 padding in the value: "sign=q80=" gives "q80=". A pair
    // without "=" maps to an empty value, and a repeated key keeps its last value.
    if (!pair.empty()) out[pair.substr(0, eq)] = eq == std::string::npos ? std::string() : pair.substr(eq + 1);
    start = end + 1;
  }
  return out;
}

// A missing key and an empty value look the same here; where the difference matters, the caller
// has to ask the map itself.
std::string Get(const std::map<std::string, std::string>& q, const std::string& key) {
  auto it = q.find(key);
  return it == q.end() ? std::string() : it->second;
}

// The message goes into the attribute unescaped, so it must not hold quotes, "<" or "&".
std::string Error(const std::string& message) { return fmt::format("<Error Message=\"{}\" />", message); }

}  // namespace

// The default methods have no icon of their own, so PayList points them at this peer's /icon/
// path.
PublisherPeer::PublisherPeer(TlsFiles tls, std::string appKey) : tls_(std::move(tls)), appKey_(std::move(appKey)) {
  methods_ = {{"Card", "", "C", "card", "US"}, {"Wallet", "", "W", "wallet", "US"}, {"Bank", "", "B", "bank", "US"}};
}

// The request handler holds a bare `this`, so the server has to end before the members go.
PublisherPeer::~PublisherPeer() { Stop(); }

// A running server is stopped first, so a second call restarts the peer, possibly on another port.
// Accounts, replies and recorded requests are kept.
bool PublisherPeer::Start() {
  Stop();
  server_ = std::make_unique<httplib::SSLServer>(tls_.serverCert.c_str(), tls_.serverKey.c_str());
  if (!server_->is_valid()) {
    engine::LogError("[PublisherPeer] cannot set up the server");
    server_.reset();
    return false;
  }
  // An idle kept-open connection is given up after one second instead of holding a worker for
  // longer.
  server_->set_keep_alive_timeout(1);
  // The handler is in place before the server begins to listen, so no early request finds it
  // missing.
  Install();
  port_ = RunOnLoopback(*server_, 0, thread_);
  if (port_ <= 0) {
    engine::LogError("[PublisherPeer] cannot listen on 127.0.0.1");
    server_.reset();
    return false;
  }
  return true;
}

void PublisherPeer::Stop() {
  // After a failed Start or an earlier Stop there is no server, so calling this again does
  // nothing.
  if (!server_) return;
  // The thread is dealt with while the server object still exists; only then is the object freed.
  StopLoopback(*server_, thread_);
  server_.reset();
}

// The port is known once Start succeeds. As this text is part of the signing key, a signature made
// for one port fails on another.
std::string PublisherPeer::Host() const { return fmt::format("https://127.0.0.1:{}", port_); }

// Stores the Base64 form of the raw MD5 bytes, 24 characters, and not the hex form. Sign-in
// compares it as text with the client's password parameter. Adding a known account replaces its
// password.
void PublisherPeer::AddAccount(const std::string& account, const std::string& password) {
  std::lock_guard lock(mutex_);
  std::vector<unsigned char> digest = Md5(password);
  accounts_[account] = Base64(digest.data(), digest.size());
}

// Replaces an earlier plan for the path; a count of 0 cancels it.
void PublisherPeer::FailNext(const std::string& path, int status, int count) {
  std::lock_guard lock(mutex_);
  failures_[path] = {status, count};
}

void PublisherPeer::SetReply(const std::string& path, const std::string& body) {
  std::lock_guard lock(mutex_);
  if (body.empty()) replies_.erase(path);
  else replies_[path] = body;
}

void PublisherPeer::SetPayMethods(std::vector<Method> methods, std::string otherNum) {
  std::lock_guard lock(mutex_);
  methods_ = std::move(methods);
  otherNum_ = std::move(otherNum);
}

void PublisherPeer::SetOrderAddresses(const std::string& notifyUrl, const std::string& returnUrl) {
  std::lock_guard lock(mutex_);
  notifyUrl_ = notifyUrl;
  returnUrl_ = returnUrl;
}

// Returns a copy made under the lock, so the caller can walk through it while the server goes on
// recording.
std::vector<PublisherPeer::Request> PublisherPeer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// Filters the copy from Requests() and takes no lock itself: `mutex_` is not recursive, so holding
// it across that call would deadlock.
std::vector<PublisherPeer::Request> PublisherPeer::RequestsTo(const std::string& path) const {
  std::vector<Request> out;
  for (const Request& r : Requests())
    if (r.path == path) out.push_back(r);
  return out;
}

int PublisherPeer::BadSignatures() const {
  int bad = 0;
  for (const Request& r : Requests())
    if (r.signed_ && !r.signatureOk) ++bad;
  return bad;
}

void PublisherPeer::Install() {
  server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
    // The target is still as sent, while httplib's parsed parameters are decoded; the signatures
    // cover the undecoded text. Without a "?" the whole target is the path.
    size_t q = req.target.find('?');
    std::string path = req.target.substr(0, q);
    std::string query = q == std::string::npos ? std::string() : req.target.substr(q + 1);
    Answer answer = Handle(path, query);
    res.status = answer.status;
    res.set_content(answer.body, answer.type.c_str());
  });
}

// The key is the application key, Host() and the path run together without separators. The
// signatures are compared as undecoded Base64 text, and an empty one does not pass.
bool PublisherPeer::SignedBy(const std::string& path, const std::string& content, const std::string& sign) const {
  return !sign.empty() && HmacSha1Base64(appKey_ + Host() + path, content) == sign;
}

PublisherPeer::Answer PublisherPeer::Handle(const std::string& path, const std::string& rawQuery) {
  std::lock_guard lock(mutex_);
  Request record{path, rawQuery};
  Answer answer;
  Query q = Split(rawQuery);
  auto failure = failures_.find(path);
  // Failures and set replies come before any signature check, so such requests are recorded with
  // `signed_` false and BadSignatures passes over them. After FailNext(path, 500, 2) the count
  // goes 2, 1, 0 and the third request gets the usual answer.
  if (failure != failures_.end() && failure->second.second > 0) {
    --failure->second.second;
    answer.status = failure->second.first;
  } else if (auto reply = replies_.find(path); reply != replies_.end()) {
    answer.body = reply->second;
  } else if (path == "/init") {
    size_t ticks = rawQuery.rfind("&_=");
    size_t signAt = rawQuery.rfind("&sign=");
    record.signed_ = true;
    // The signed text lacks the "=" after "_": "key=K&_=123&sign=S" is checked as "key=K&_123".
    // The "_" pair has to come before the signature, and searching from the end finds the last of
    // each.
    if (ticks != std::string::npos && signAt != std::string::npos && signAt > ticks) {
      std::string content = rawQuery.substr(0, ticks) + "&_" + rawQuery.substr(ticks + 3, signAt - ticks - 3);
      // Kept for the e-mail endpoint, which expects this same signature again instead of one of
      // its own. The 6 skips "&sign=".
      initSign_ = rawQuery.substr(signAt + 6);
      record.signatureOk = Get(q, "key") == appKey_ && SignedBy(path, content, initSign_);
    }
    answer.body = record.signatureOk ? fmt::format("<Init><Payment Url=\"{}/store/page\" /><Token Id=\"{}\" /></Init>",
                                                   Host(), ServiceToken())
                                     : Error("Bad signature");
  } else if (path == "/user/signin" || path == "/user/normalsignup" || path == "/user/signout") {
    answer = Account(path, q, rawQuery, record);
  } else if (path == "/user/getNewAccount") {
    // Guests and user ids share one counter, so the first guest may be guest42 with password
    // gpw42. The account is only proposed here: it has to sign up before it can sign in.
    int n = nextUser_++;
    answer.body = fmt::format("<User><Account>guest{0}</Account><Password>gpw{0}</Password></User>", n);
  } else if (path == "/user/sendIdentiEmail/bindEmailSave") {
    record.signed_ = true;
    // Fails until an /init request has left a signature.
    record.signatureOk = !initSign_.empty() && Get(q, "sign") == initSign_ && Get(q, "token") == ServiceToken();
    answer.type = "text/plain";
    // The presence of a code, even an empty one, makes this a bind request, and only then is the
    // code compared. Without it the request just asks for the e-mail.
    bool bind = q.count("code") > 0;
    answer.body = !record.signatureOk || (bind && Get(q, "code") != EmailCode()) ? "{\"stu\":3}" : "{\"stu\":1}";
  } else if (path == "/user/ratingReview" || path == "/user/isRatingReview") {
    record.signed_ = true;
    // Only "token" has its "=" in the signed text: "token=T&appkeyA&customerkeyC". It is rebuilt
    // from the parameters, so their order in the query does not matter.
    std::string content =
        fmt::format("token={}&appkey{}&customerkey{}", Get(q, "token"), Get(q, "appkey"), Get(q, "customerkey"));
    record.signatureOk = SignedBy(path, content, Get(q, "sign"));
    answer.type = "text/plain";
    answer.body = record.signatureOk ? "rated" : "bad signature";
  } else if (path == "/store/getGoodsPay/" + ServiceToken()) {
    answer.body = PayList();
  } else if (path == "/store/page") {
    answer.body = OrderDocument(q);
  } else if (path == "/ms/notify") {
    answer = Report(q, record);
  } else if (path == "/ms/return") {
    answer.type = "text/plain";
    answer.body = "cancelled";
  } else if (path.starts_with("/icon/")) {
    answer.type = "image/png";
    // The picture contains zero bytes, so its size is given rather than letting it end at the
    // first zero.
    answer.body.assign(reinterpret_cast<const char*>(kIcon), sizeof kIcon);
  } else {
    answer.status = 404;
  }
  // Reached by every branch, so failed and unknown requests are recorded too.
  requests_.push_back(record);
  return answer;
}

PublisherPeer::Answer PublisherPeer::Account(const std::string& path, const Query& q, const std::string& rawQuery,
                                             Request& record) {
  Answer answer;
  record.signed_ = true;
  size_t signAt = rawQuery.rfind("&sign=");
  // Everything before "&sign=" is signed as sent and everything after it is the signature, so
  // "sign" has to be the last parameter.
  if (signAt != std::string::npos)
    record.signatureOk = SignedBy(path, rawQuery.substr(0, signAt), rawQuery.substr(signAt + 6));
  if (!record.signatureOk || Get(q, "appkey") != appKey_ || Get(q, "token") != ServiceToken()) {
    answer.body = Error("Bad signature");
    return answer;
  }
  if (path == "/user/signout") {
    answer.body = "<User />";
    return answer;
  }
  std::string account = Get(q, "account");
  // The password arrives already digested and is never hashed here; AddAccount and sign-up store
  // the same form.
  std::string digest = Get(q, "password");
  auto known = accounts_.find(account);
  if (path == "/user/normalsignup") {
    // An empty name gets the same answer as one already taken.
    if (account.empty() || known != accounts_.end()) {
      answer.body = Error("Account already exists");
      return answer;
    }
    accounts_[account] = digest;
    answer.body = fmt::format("<User><Id>U{}</Id><Token>UTOK-{}</Token></User>", nextUser_++, account);
    return answer;
  }
  if (known == accounts_.end() || known->second != digest) {
    answer.body = Error("Wrong account or password");
    return answer;
  }
  // Id and Token are padded with spaces here, unlike in the sign-up answer, so the client has to
  // trim them. Each sign-in takes a new id number, while the token depends on the account alone.
  answer.body = fmt::format("<User Account=\"{0}\" BindEmail=\"False\"><Id> U{1} </Id><Token> UTOK-{0} </Token></User>",
                            account, nextUser_++);
  return answer;
}

std::string PublisherPeer::PayList() const {
  std::string list;
  for (size_t i = 0; i < methods_.size(); ++i) {
    const Method& m = methods_[i];
    // A method without an icon gets one by its index, the first /icon/0.png; every path below
    // /icon/ returns the same picture.
    std::string icon = m.icon.empty() ? fmt::format("{}/icon/{}.png", Host(), i) : m.icon;
    list +=
        fmt::format("<Method Name=\"{}\" Icon=\"{}\" PaymentType=\"{}\" PaymentCode=\"{}\" PaymentCountry=\"{}\" />",
                    m.name, icon, m.type, m.code, m.country);
  }
  std::string other = otherNum_.empty()
                          ? std::string()
                          : fmt::format("<OtherPayment Id=\"{}/icon/other.png\" Num=\"{}\" />", Host(), otherNum_);
  return fmt::format("<ROOT><Goods Id=\"1\" Key=\"gem\"><Price> 9.99 </Price></Goods><List>{}</List>{}</ROOT>", list,
                     other);
}

std::string PublisherPeer::OrderDocument(const Query& q) {
  std::string orderKey = fmt::format("ORD{}", nextOrder_);
  // The key and the secret share a number, and the increment waits for this second use: ORD1 goes
  // with sk1, ORD2 with sk2.
  std::string secret = fmt::format("sk{}", nextOrder_++);
  // Report finds the secret by this key. It is not removed there, so a repeated report gets the
  // same answer.
  orderSecrets_[orderKey] = secret;
  std::string notify = notifyUrl_.empty() ? Host() + "/ms/notify" : notifyUrl_;
  std::string back = returnUrl_.empty() ? Host() + "/ms/return" : returnUrl_;
  return fmt::format(
      "<microsoft><xmlResult> success </xmlResult><productId>{}</productId><orderKey>{}</orderKey>"
      "<amount>9.99</amount><currencyCode>USD</currencyCode><description>Gem pack</description>"
      "<notifyUrl>{}</notifyUrl><returnUrl>{}</returnUrl><secretKey>{}</secretKey></microsoft>",
      Get(q, "goodskey"), orderKey, notify, back, secret);
}

PublisherPeer::Answer PublisherPeer::Report(const Query& q, Request& record) {
  Answer answer;
  answer.type = "text/plain";
  record.signed_ = true;
  auto secret = orderSecrets_.find(Get(q, "orderkey"));
  if (secret != orderSecrets_.end()) {
    // For ORD1 the text is "microsoft|9.99|USD|T|Succeeded|" followed by the MD5 hex of "sk1", and
    // the signature is the MD5 hex of that whole text. An unknown order key skips this and answers
    // "fail".
    std::string content = fmt::format("microsoft|{}|{}|{}|Succeeded|{}", Get(q, "amount"), Get(q, "currencycode"),
                                      Get(q, "transactionid"), Md5Hex(secret->second));
    record.signatureOk = Get(q, "status") == "Succeeded" && Md5Hex(content) == Get(q, "sign");
  }
  answer.body = record.signatureOk ? "success" : "fail";
  return answer;
}

}  // namespace tools
