#include "engine/core/Log.h"
#include "publisher/CreateSign.h"
#include "publisher/OVSDK.h"
#include "publisher/Requests.h"
#include "publisher/UrlInvariant.h"
#include "tests/support/EngineFixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

using Orrivane::CreateSign;
using Orrivane::OVSDK;
using Orrivane::Requests;
using Orrivane::Service::UrlInvariant;

constexpr int64_t kTicks = 638396640000000000;  // 2024-01-01 00:00

class SigningTest : public testing_support::EngineFixture {
 protected:
  SigningTest() {
    UrlInvariant::Host = "https://localhost:8443";
    OVSDK::iAppKey = "appkey123";
  }
};

// Known answers of the signer and the digest: a wrong key rule, encoding or alphabet changes them.
TEST_F(SigningTest, KnownAnswers) {
  OVSDK::Token = "TOK";
  Orrivane::SignedRequest out = Requests::SignOut(kTicks);
  EXPECT_EQ(out.content, "token=TOK&appkey=appkey123&_=638396640000000000");
  EXPECT_EQ(out.sign, "GIPcDu07ic3sMwoPLMNICMCAxl0=");
  EXPECT_EQ(out.url,
            "https://localhost:8443/user/signout?token=TOK&appkey=appkey123&_=638396640000000000"
            "&sign=GIPcDu07ic3sMwoPLMNICMCAxl0=");
  EXPECT_EQ(Requests::PasswordDigest("secret"), "Xr4ilOzQ4PCOq3aQ0qbuaQ==");

  Orrivane::SignedRequest rating = Requests::Rating("UTOK", "U42");
  EXPECT_EQ(rating.content, "token=UTOK&appkeyappkey123&customerkeyU42");
  EXPECT_EQ(rating.sign, "eYDTu1wl3LoxcDdb/wZFJA4EN6c=");
  EXPECT_EQ(rating.url,
            "https://localhost:8443/user/ratingReview?token=UTOK&appkey=appkey123&customerkey=U42"
            "&sign=eYDTu1wl3LoxcDdb/wZFJA4EN6c=");
  EXPECT_EQ(Requests::RatingState("UTOK", "U42").url.find("https://localhost:8443/user/isRatingReview?token=UTOK"), 0u);

  EXPECT_EQ(CreateSign::Sign(std::nullopt, "key"), "_");
  EXPECT_EQ(OVSDK::UserMd5("secret"), "5EBE2294ECD0E0F08EAB7690D2A6EE69");
  EXPECT_EQ(OVSDK::byteToHexStr({0x0a, 0xff}), "0aff");
  EXPECT_EQ(OVSDK::byteToHexStr({}), "");
  EXPECT_EQ(OVSDK::Base64Encode("secret"), "c2VjcmV0");
}

// The account request sends its values unescaped and signs exactly that text, on its own endpoint's key.
TEST_F(SigningTest, AccountRequestsSignTheUnescapedQuery) {
  OVSDK::Token = "TOK";
  Orrivane::SignedRequest in = Requests::SignIn("a&b", "pw1", kTicks);
  const std::string content =
      "account=a&b&password=bm/flW0EKJNU3PFhnij+dw==&token=TOK&appkey=appkey123&_=638396640000000000";
  EXPECT_EQ(in.content, content);
  EXPECT_EQ(in.sign, CreateSign::Sign(content, "appkey123https://localhost:8443/user/signin"));
  EXPECT_EQ(in.url, "https://localhost:8443/user/signin?" + content + "&sign=" + in.sign);
  Orrivane::SignedRequest up = Requests::SignUp("a&b", "pw1", kTicks);
  EXPECT_EQ(up.content, content);
  EXPECT_EQ(up.sign, CreateSign::Sign(content, "appkey123https://localhost:8443/user/normalsignup"));
  EXPECT_EQ(Requests::NewGuestAccount(), "https://localhost:8443/user/getNewAccount");
  EXPECT_EQ(Requests::TermsPage("T7"), "https://localhost:8443/user/module/T7?action=clause");
  EXPECT_EQ(Requests::RetrievePage(), "https://localhost:8443/user/module/TOK?action=retrieve");
}

// The e-mail requests carry the /init signature again; only the binding escapes the address.
TEST_F(SigningTest, EmailRequestsResendTheInitSignature) {
  OVSDK::Token = "TOK";
  auto* core = E().CreateObject("OVSDK")->AddComponent<OVSDK>();
  core->sign = "S1";
  EXPECT_EQ(Requests::SendEmailCode("a b@x.io", kTicks),
            "https://localhost:8443/user/sendIdentiEmail/bindEmailSave?email=a b@x.io&flag=1&token=TOK"
            "&_=638396640000000000&sign=S1");
  EXPECT_EQ(Requests::BindEmail("a b+é@x.io", "123", kTicks),
            "https://localhost:8443/user/sendIdentiEmail/bindEmailSave?email=a+b%2B%C3%A9%40x.io&code=123&token=TOK"
            "&_=638396640000000000&sign=S1");
}

// The /init signature covers the query with "&_" and the ticks, while the address has "&_=" and the same
// ticks; the application key is copied for later requests and never logged.
TEST_F(SigningTest, InitSignsItsQueryWithTheSameTicks) {
  wall_.Set(std::chrono::system_clock::time_point(std::chrono::seconds(1704067200)));
  auto* core = E().CreateObject("OVSDK")->AddComponent<OVSDK>();
  core->appKey = "appkey123";
  core->language = "en";
  OVSDK::iAppKey.clear();
  core->InitGame();
  std::string query = core->InitQuery();
  EXPECT_EQ(query.find("viewwidth=800&viewheight=480&scalefactor=1&key=appkey123&deviceid="), 0u);
  EXPECT_NE(query.find("&sdkversion=1.0.0.0&osname=Desktop&osversion=&appversion=&appurl=&appplatformversion=10"
                       "&devicename=Desktop&devicefirmwareversion=&devicehardwareversion=&devicemanufacturer="
                       "&advertisingid=&tickcount=&isdebug=False&region=&language=en"),
            std::string::npos)
      << query;
  std::string sign = CreateSign::Sign(query + "&_638396640000000000", "appkey123https://localhost:8443/init");
  EXPECT_EQ(core->sign, sign);
  EXPECT_EQ(core->url, "https://localhost:8443/init?" + query + "&_=638396640000000000&sign=" + sign);
  EXPECT_EQ(OVSDK::iAppKey, "appkey123");
  EXPECT_FALSE(log_.Contains("appkey123"));
}

// A reply that stops short keeps what was read before the missing item and does not count as registered.
TEST_F(SigningTest, InitReplyReadingStopsAtTheFirstMissingItem) {
  auto* core = E().CreateObject("OVSDK")->AddComponent<OVSDK>();
  EXPECT_FALSE(core->ParseInitialize(R"(<R><Payment Url="https://store.test/pay?x=1"/><Token/></R>)"));
  EXPECT_EQ(OVSDK::StoreUri, "https://store.test/pay?x=1");
  EXPECT_EQ(OVSDK::Token, "");
  EXPECT_FALSE(core->ParseInitialize("not xml"));
  EXPECT_FALSE(core->ParseInitialize(R"(<R><Payment Url="relative/path"/><Token Id="T"/></R>)"));
  EXPECT_EQ(OVSDK::Token, "") << "reading stopped at the store address";
  EXPECT_TRUE(core->ParseInitialize(R"(<R><Payment Url="https://store.test/pay"/><Token Id="T9"/></R>)"));
  EXPECT_EQ(OVSDK::StoreUri, "https://store.test/pay");
  EXPECT_EQ(OVSDK::Token, "T9");
  // The store page is opened and its order path fetched: a store address of another scheme is refused and
  // the one before stays.
  for (const char* address : {"file:///etc/passwd", "ftp://store.test/pay", "javascript://x"}) {
    EXPECT_FALSE(core->ParseInitialize(fmt::format(R"(<R><Payment Url="{}"/><Token Id="T10"/></R>)", address)))
        << address;
    EXPECT_EQ(OVSDK::StoreUri, "https://store.test/pay") << address;
    EXPECT_EQ(OVSDK::Token, "T9") << address;
  }
}

}  // namespace
