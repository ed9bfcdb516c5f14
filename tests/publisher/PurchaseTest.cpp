#include "engine/device/Browser.h"
#include "engine/device/StoreLibrary.h"
#include "engine/storage/Files.h"
#include "publisher/Example.h"
#include "publisher/GuestControl.h"
#include "publisher/SignInControl.h"
#include "publisher/MicrosoftPayments.h"
#include "publisher/PurchaseControl.h"
#include "tests/publisher/PublisherFixture.h"

#include <sys/stat.h>

namespace {

using Orrivane::MicrosoftPayments;
using Orrivane::MicrosoftPurchaseOrderInfo;
using Orrivane::OVSDK;
using Orrivane::OVSDKConector;
using Orrivane::PayMethodMode;
using Orrivane::PurchaseControl;
using Orrivane::StoreNavigationCommand;
using Orrivane::URLEncoder;

class PurchaseTest : public testing_support::PublisherFixture {
 protected:
  PurchaseTest() { engine::StoreLibrary::Install(&store_); }
  ~PurchaseTest() override { engine::StoreLibrary::Install(nullptr); }

  // A Microsoft-only purchase of the demo product: the order is fetched and the store purchase started.
  void Buy() { OVSDKConector::_instance->Payment("gem_pack_1", "STOREPROD1", true, 1, "Gem pack", "cb1"); }
  // One purchase poll: the poll interval is 3 s of frame time.
  void Poll() { Step(3.0); }

  engine::ScriptedStore store_;
};

// Known answers of the report: the MD5 signature over the order and its secret, and the description's
// percent-encoding.
TEST(PurchaseReportTest, KnownAnswers) {
  MicrosoftPurchaseOrderInfo order{"STOREPROD1", "ORD1", "9.99", "USD", "Gem pack", "https://p.test/n", "", "sk1"};
  EXPECT_EQ(OVSDK::ReportUrl(order),
            "https://p.test/n?orderkey=ORD1&transactionid=STOREPROD1&amount=9.99&description=Gem%20pack"
            "&currencycode=USD&status=Succeeded&version=v1&sign=ec8c998c8fa3862b53d366c84e1957f4");
  EXPECT_EQ(URLEncoder::Encode("a b"), "a%20b");
  EXPECT_EQ(URLEncoder::Encode("é"), "%C3%A9");
  EXPECT_EQ(URLEncoder::Encode("\xF0\x9F\x98\x80"), "%F0%9F%98%80");
  EXPECT_TRUE(URLEncoder::NeedConvert(U'-'));
  EXPECT_FALSE(URLEncoder::NeedConvert(U'Z'));
}

// The store address: the separator follows the store URI's query, the comment and callback are escaped, the
// goods parameters come only with a key.
TEST_F(PurchaseTest, StoreAddressTable) {
  struct Case {
    const char* store;
    std::optional<std::string> comment;
    const char* callback;
    const char* goodsKey;
    const char* expected;
  };
  const Case cases[] = {
      {"https://s.test/p", std::string("a b"), "", "",
       "https://s.test/p?comment=a%20b&token=T&Sign=638396640000000000"},
      {"https://s.test/p?x=1", std::string("c"), "", "",
       "https://s.test/p?x=1&comment=c&token=T&Sign=638396640000000000"},
      {"https://s.test/p?", std::nullopt, "", "", "https://s.test/p?token=T&Sign=638396640000000000"},
      {"https://s.test/p", std::nullopt, "c", "", "https://s.test/p?&callback=c&token=T&Sign=638396640000000000"},
      {"https://s.test/p", std::nullopt, "", "g 1", "https://s.test/p?token=T&Sign=638396640000000000"},
  };
  wall_.Set(std::chrono::system_clock::time_point(std::chrono::seconds(1704067200)));
  Place();
  OVSDK::Token = "T";
  for (const Case& c : cases) {
    StoreNavigationCommand command;
    command.Comment = c.comment;
    command.CallbackId = c.callback;
    command.DigitalGoodsKey = c.goodsKey;
    PayMethodMode mode;
    mode.PaymentType = "C";
    mode.PaymentCountry = "US";
    std::string goods = *c.goodsKey ? "&goodskey=g%201&goodsnum=1" : "";
    EXPECT_EQ(OVSDK::_Instance->AppendCommand(c.store, command, mode),
              std::string(c.expected) + "&paymenttype=C&paymentcode=&paymentcountry=US" + goods)
        << c.store;
  }
  StoreNavigationCommand command;
  EXPECT_THROW(command.SetDigitalGoodsCount(0), std::out_of_range);
  EXPECT_EQ(command.DigitalGoodsCount(), 1);
  EXPECT_THROW(OVSDK::_Instance->OpenStore(nullptr, PayMethodMode{}), std::invalid_argument);
}

// The buttons: at most the other entry's Num, the last of them "other"; a Num below 1 or unreadable counts
// as 6, and a list without an other entry gives one button per method.
TEST_F(PurchaseTest, PayMethodButtonTable) {
  struct Case {
    int methods;
    const char* num;
    size_t buttons;
    bool other;
  };
  const Case cases[] = {{3, "6", 3, false}, {8, "6", 6, true}, {8, "0", 6, true},
                        {8, "x", 6, true},  {3, "", 3, false}, {8, "", 8, false}};
  Registered();
  for (const Case& c : cases) {
    std::vector<tools::PublisherPeer::Method> methods;
    for (int i = 0; i < c.methods; ++i)
      methods.push_back({fmt::format("M{}", i), "", "C", fmt::format("code{}", i), i == 0 ? "DE" : "US"});
    peer_->SetPayMethods(methods, c.num);
    OVSDKConector::_instance->Payment("gem_pack_1", "STOREPROD1", false, 1, "", "");
    PurchaseControl* chooser = Panel<PurchaseControl>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(OVSDKConector::UIMasking);
    engine::GameObject* group = Part(*chooser, "group");
    ASSERT_EQ(group->ChildCount(), c.buttons) << c.methods << " " << c.num;
    EXPECT_EQ(group->GetChild(c.buttons - 1)->Name(), std::to_string(c.buttons - 1));
    EXPECT_EQ(chooser->methodMode[c.buttons - 1].Name == std::optional<std::string>("otherPayMethod"), c.other);
    Step();
    EXPECT_EQ(Part(*chooser, "guide1Price")->GetComponent<engine::Text>()->text(), "9.99");
    if (&c == &cases[0]) {
      EXPECT_TRUE(Until([&] { return Count("/icon/0.png") > 0; })) << "icons are fetched";
      Settle();
      EXPECT_NE(group->GetChild(0)->FindChild("Icon")->GetComponent<engine::Image>()->sprite(), nullptr);
    }
    if (c.other) {
      engine::Browser::Reset();
      group->GetChild(5)->GetComponent<engine::Button>()->onClick.Invoke();
      ASSERT_EQ(engine::Browser::Opened().size(), 1u);
      const std::string& opened = engine::Browser::Opened()[0];
      EXPECT_NE(opened.find("&paymenttype=&paymentcode=&paymentcountry=DE&goodskey=gem_pack_1&goodsnum=1"),
                std::string::npos);
    } else {
      chooser->Exit();
    }
    Step();
    EXPECT_EQ(Panel<PurchaseControl>(), nullptr);
  }
}

// A count of 0 is refused before anything opens, and the chooser stays open.
TEST_F(PurchaseTest, ZeroCountIsRefused) {
  Registered();
  OVSDKConector::_instance->Payment("gem_pack_1", "STOREPROD1", false, 0, "", "");
  PurchaseControl* chooser = Panel<PurchaseControl>();
  ASSERT_NE(chooser, nullptr);
  engine::Browser::Reset();
  chooser->PurchaseClick("0");
  Step();
  EXPECT_TRUE(engine::Browser::Opened().empty());
  EXPECT_NE(Panel<PurchaseControl>(), nullptr);
  EXPECT_TRUE(log_.Contains("DigitalGoodsCount must be greater than zero."));
}

// The purchase result table: bought results report the fulfilment, the others cancel through the return
// address; both end idle. An empty result waits for the next poll.
TEST_F(PurchaseTest, PurchaseStatusTable) {
  struct Case {
    const char* result;
    bool reported;
  };
  const Case cases[] = {{"Succeeded", true},     {"AlreadyPurchased", true}, {"NotPurchased", false},
                        {"NetworkError", false}, {"ServerError", false},     {"Strange", false}};
  Registered();
  for (const Case& c : cases) {
    store_.QueuePurchase(c.result, 1);
    store_.QueueReport("Succeeded");
    size_t returns = Count("/ms/return"), notes = Count("/ms/notify");
    Buy();
    ASSERT_FALSE(MicrosoftPayments::isBuyEnd) << c.result;
    EXPECT_EQ(store_.Calls().back().arguments, (std::vector<std::string>{"STOREPROD1", "Gem pack", ""}));
    Step(1.0);
    EXPECT_TRUE(MicrosoftPayments::iscanpaying) << "not yet polled";
    Poll();
    EXPECT_TRUE(MicrosoftPayments::iscanpaying) << "the empty result waits";
    Poll();
    EXPECT_TRUE(MicrosoftPayments::isBuyEnd) << c.result;
    EXPECT_FALSE(MicrosoftPayments::timeBegin);
    EXPECT_EQ(Count("/ms/notify") - notes, c.reported ? 1u : 0u) << c.result;
    EXPECT_EQ(Count("/ms/return") - returns, c.reported ? 0u : 1u) << c.result;
  }
  auto names = store_.CallNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "ReportConsumableFulfillment"), 2);
}

// The report result table: only "Succeeded" sends the report; every result ends the purchase.
TEST_F(PurchaseTest, ReportStatusTable) {
  const std::pair<const char*, bool> cases[] = {{"Succeeded", true},
                                                {"InsufficentQuantity", false},
                                                {"NetworkError", false},
                                                {"ServerError", false},
                                                {"Odd", false}};
  Registered();
  for (auto [result, reported] : cases) {
    store_.QueuePurchase("Succeeded");
    store_.QueueReport(result, 1);
    size_t notes = Count("/ms/notify");
    Buy();
    Poll();
    EXPECT_TRUE(MicrosoftPayments::isReporting) << "the empty report result waits";
    Poll();
    EXPECT_TRUE(MicrosoftPayments::isBuyEnd) << result;
    EXPECT_EQ(Count("/ms/notify") - notes, reported ? 1u : 0u) << result;
  }
  EXPECT_TRUE(peer_->RequestsTo("/ms/notify")[0].signatureOk);
}

// One purchase at a time: a second one while the first is in flight starts nothing.
TEST_F(PurchaseTest, SecondPurchaseInFlightIsIgnored) {
  Registered();
  Buy();
  size_t orders = Count("/store/page");
  Buy();
  EXPECT_EQ(Count("/store/page"), orders);
  auto names = store_.CallNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "PurchaseConsumable"), 1);
}

// A report the service did not answer is kept in an owner-only file and arrives on the retry.
TEST_F(PurchaseTest, LostReportArrivesOnTheRetry) {
  Registered();
  peer_->FailNext("/ms/notify", 503);
  store_.QueuePurchase("Succeeded");
  store_.QueueReport("Succeeded");
  Buy();
  Poll();
  ASSERT_EQ(Count("/ms/notify"), 1u);
  std::string kept = data_.File("publisher/pending_reports.json");
  ASSERT_TRUE(engine::Files::Exists(kept));
  struct stat info {};
  ASSERT_EQ(::stat(kept.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  Poll();
  ASSERT_EQ(Count("/ms/notify"), 2u);
  EXPECT_TRUE(peer_->RequestsTo("/ms/notify")[1].signatureOk);
  EXPECT_EQ(engine::Files::ReadText(kept), "[]");
  Poll();
  EXPECT_EQ(Count("/ms/notify"), 2u) << "an answered report is not sent again";
}

// Order addresses from the service are fetched over https only.
TEST_F(PurchaseTest, PlainHttpOrderAddressesAreNotFetched) {
  Registered();
  peer_->SetOrderAddresses("http://127.0.0.1:9/ms/notify", "http://127.0.0.1:9/ms/return");
  store_.QueuePurchase("Succeeded");
  store_.QueueReport("Succeeded");
  Buy();
  Poll();
  EXPECT_TRUE(MicrosoftPayments::isBuyEnd);
  EXPECT_TRUE(log_.Contains("no https address"));
  EXPECT_FALSE(engine::Files::Exists(data_.File("publisher/pending_reports.json")));
}

// An order document with a success surrounded by spaces is read; one with an empty secret starts nothing;
// a Microsoft-only payment without pay methods sends the country "CN" and shows no chooser.
TEST_F(PurchaseTest, OrderDocuments) {
  Registered();
  peer_->SetPayMethods({}, "6");
  Buy();
  EXPECT_FALSE(OVSDKConector::UIMasking);
  auto pages = peer_->RequestsTo("/store/page");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].query.find("&paymenttype=S&paymentcode=microsoft&paymentcountry=CN"), std::string::npos);
  EXPECT_NE(pages[0].query.find("comment=Gem%20pack&callback=cb1&token=SVC-TOKEN"), std::string::npos);
  EXPECT_FALSE(MicrosoftPayments::isBuyEnd) << "the spaced success was accepted";
  EXPECT_TRUE(log_.Contains("OVGoodsKey::STOREPROD1"));

  MicrosoftPayments::isBuyEnd = true;
  MicrosoftPayments::timeBegin = false;
  peer_->SetReply(
      "/store/page",
      "<microsoft><xmlResult>success</xmlResult><productId>gem_pack_1</productId><orderKey>O</orderKey>"
      "<amount>1</amount><currencyCode>USD</currencyCode><description>d</description><notifyUrl>n</notifyUrl>"
      "<returnUrl>r</returnUrl><secretKey></secretKey></microsoft>");
  size_t purchases = store_.Calls().size();
  Buy();
  EXPECT_TRUE(log_.Contains("orderInfo.orderKeyO"));
  EXPECT_EQ(store_.Calls().size(), purchases) << "no secret, no purchase";
  peer_->SetReply("/store/page",
                  "<microsoft><xmlResult>fail</xmlResult><xmlErrorMsg>sold out</xmlErrorMsg></microsoft>");
  Buy();
  EXPECT_TRUE(log_.Contains("创建订单失败.Error::sold out"));
}

// The demo scene against the peer: the player signs in as a guest through the panels, buys one item with the
// store stand-in, and the peer records the signed report.
TEST_F(PurchaseTest, DemoSceneSignsInAndBuysOneItem) {
  Place();
  ASSERT_TRUE(Until([] { return OVSDKConector::sdkInitSuccess; }));
  auto* demo = Panel<Orrivane::Example>();
  ASSERT_NE(demo, nullptr);
  Click(*demo, "SignInBtn");
  Step();
  auto* signIn = Panel<Orrivane::SignInControl>();
  ASSERT_NE(signIn, nullptr);
  Click(*signIn, "GuestBtn");
  Step();
  auto* guest = Panel<Orrivane::GuestControl>();
  ASSERT_NE(guest, nullptr);
  ASSERT_TRUE(Until([&] { return guest->IsGuestSignUpOver == 1; }));
  Click(*guest, "GuestContinueBtn");
  ASSERT_TRUE(Until([&] { return !OVSDKConector::UserId.empty(); }));
  Step();
  Click(*signIn, "EnterBtn");
  Step();
  EXPECT_EQ(Panel<Orrivane::SignInControl>(), nullptr);
  EXPECT_TRUE(Shown(*demo, "Hint"));

  store_.QueuePurchase("Succeeded");
  store_.QueueReport("Succeeded");
  Click(*demo, "PayBtn");
  Poll();
  auto reports = peer_->RequestsTo("/ms/notify");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].signatureOk);
  EXPECT_NE(reports[0].query.find("transactionid=9NBLGGH4TNMP&amount=9.99"), std::string::npos);
  EXPECT_TRUE(MicrosoftPayments::isBuyEnd);
}

}  // namespace
