/*
 * Drives the account panels the way a player would, typing into fields and clicking buttons found
 * by path, then checks what the peer received, what the panels show and what is remembered. Every
 * test begins by opening the sign-in panel on a registered client and reaches the guest, sign-up
 * and e-mail panels from there. Replies are handled while frames run, so a wait for something
 * expected uses Until, and Settle gives late effects time to appear. The remembered sign-in and
 * the connector's events are reached through static members, so the panels and the test code see
 * the same state.
 */
#include "engine/canvas/Text.h"
#include "engine/device/Browser.h"
#include "publisher/BindEmail.h"
#include "publisher/GuestControl.h"
#include "publisher/LauangeChange.h"
#include "publisher/Register.h"
#include "publisher/RememberedSignIn.h"
#include "publisher/SignInControl.h"
#include "tests/publisher/PublisherFixture.h"

namespace {

using Orrivane::BindEmail;
using Orrivane::GuestControl;
using Orrivane::OVSDK;
using Orrivane::OVSDKConector;
using Orrivane::Register;
using Orrivane::RememberedSignIn;
using Orrivane::SignInControl;

class AccountPanelsTest : public testing_support::PublisherFixture {
 protected:
  // Can return null: a fatal assertion inside Registered() leaves only that function, and the
  // panel may not have opened. Callers therefore assert on the pointer before using it.
  SignInControl* OpenSignIn() {
    Registered();
    OVSDKConector::_instance->SignIn();
    Step();  // the panel starts: buttons hooked
    return Panel<SignInControl>();
  }
  // The search must include inactive children, because the reply table reads the warning's label
  // while the warning itself is hidden. The path has to exist, since the part is used unchecked.
  static std::string Label(const engine::Component& panel, const std::string& path) {
    return Part(panel, path)->GetComponentInChildren<engine::Text>(true)->text();
  }
};

// The sign-in reply table: "1" signs in, "2" signs out, an error shows its message in a shown warning, and
// any other reply puts "Error" into the label without showing the warning.
TEST_F(AccountPanelsTest, SignInReplyTable) {
  struct Case {
    const char* reply;
    const char* label;
    bool warningShown;
    int flag;
  };
  const Case cases[] = {
      {"<User Account=\"bob\" BindEmail=\"x@y.z\"><Id>U1</Id><Token>UTOK-b</Token></User>", "", false, 1},
      {"<User />", "", false, 0},
      {"<Error Message=\"Locked\" />", "Locked", true, 0},
      {"<User Id=\"9\" />", "Error", false, 0},
  };
  SignInControl* panel = OpenSignIn();
  ASSERT_NE(panel, nullptr);
  int signOuts = 0;
  OVSDKConector::secondLoginEvent.AddListener([&] { ++signOuts; });
  for (const Case& c : cases) {
    // Clears what the previous row left behind. Without this the flag of 1 from the first row
    // would carry into the next, and the warning shown for "Locked" would still be visible in the
    // last row, which expects it hidden.
    RememberedSignIn::SetIsSignInSuccess(0);
    Part(*panel, "Worning")->SetActive(false);
    peer_->SetReply("/user/signin", c.reply);
    Type(*panel, "UserInput", "bob");
    Type(*panel, "PasswordInput", "hunter2");
    // Requests add up over the rows, so the wait is for one more than before the click, not for a
    // fixed count.
    size_t before = Count("/user/signin");
    Click(*panel, "LoginBtn");
    ASSERT_TRUE(Until([&] { return Count("/user/signin") > before; })) << c.reply;
    // The peer counts a request before the client has handled its answer; these frames let the
    // reply reach the panel before it is checked.
    Settle();
    EXPECT_EQ(Label(*panel, "Worning"), c.label) << c.reply;
    EXPECT_EQ(Shown(*panel, "Worning"), c.warningShown) << c.reply;
    EXPECT_EQ(RememberedSignIn::IsSignInSuccess(), c.flag) << c.reply;
  }
  EXPECT_EQ(signOuts, 1) << "the sign-out reply raised the event once";
  EXPECT_TRUE(SignInControl::isEmailBind) << "the first reply had a bound e-mail";
  EXPECT_EQ(credentials_.Get("publisher_password"), "hunter2") << "remembered in the store";
  EXPECT_FALSE(storage_.Prefs().HasKey("Password"));
}

// Typed text cannot add query parameters: an account with "&" or "#" is refused in the panel.
TEST_F(AccountPanelsTest, TypedAccountsWithQueryCharactersAreRefused) {
  SignInControl* panel = OpenSignIn();
  ASSERT_NE(panel, nullptr);
  for (const char* account : {"a&appkey=x", "a#b", "a\nb"}) {
    Type(*panel, "UserInput", account);
    Click(*panel, "LoginBtn");
    EXPECT_TRUE(Shown(*panel, "Worning")) << account;
  }
  // A refused account must send nothing, so frames are run first to let a stray request reach the
  // peer; counting straight after the clicks could miss it.
  Settle();
  EXPECT_EQ(Count("/user/signin"), 0u);
}

// The guest flow: the generated account is shown and signed up, continue signs in, and only the accepted
// sign-in reply remembers it; continue before the sign-up reply does nothing.
TEST_F(AccountPanelsTest, GuestSignsUpThenSignsIn) {
  SignInControl* panel = OpenSignIn();
  ASSERT_NE(panel, nullptr);
  std::vector<std::string> ids;
  OVSDKConector::loginResultEvent.AddListener([&](const std::string& id, const std::string&) { ids.push_back(id); });
  Click(*panel, "GuestBtn");
  Step();
  GuestControl* guest = Panel<GuestControl>();
  ASSERT_NE(guest, nullptr);
  guest->GuestContinue();
  EXPECT_EQ(Count("/user/signin"), 0u) << "not signed up yet";
  ASSERT_TRUE(Until([&] { return guest->IsGuestSignUpOver == 1; }));
  // The field shows the account behind a display prefix, while the remembered user further down is
  // the bare "guest42".
  EXPECT_EQ(InputText(*guest, "UserInput"), "Account  |     guest42");
  EXPECT_EQ(Count("/user/normalsignup"), 1u);
  EXPECT_EQ(RememberedSignIn::IsSignInSuccess(), 0);
  Click(*guest, "GuestContinueBtn");
  // No frame has run since the click, so the reply cannot have been handled yet; a flag of 1 here
  // would mean it was set on sending.
  EXPECT_EQ(RememberedSignIn::IsSignInSuccess(), 0) << "not before the reply";
  ASSERT_TRUE(Until([&] { return !ids.empty(); }));
  EXPECT_EQ(RememberedSignIn::IsSignInSuccess(), 1);
  EXPECT_EQ(RememberedSignIn::User(), "guest42");
  Step();
  EXPECT_EQ(Panel<GuestControl>(), nullptr) << "the guest panel closed";
  Step();
  EXPECT_TRUE(Shown(*panel, "EnterBtn"));
  std::vector<int> entered;
  OVSDKConector::enterGameEvent.AddListener([&] { entered.push_back(1); });
  Click(*panel, "EnterBtn");
  Step();
  EXPECT_EQ(entered.size(), 1u);
  EXPECT_EQ(Panel<SignInControl>(), nullptr);
  EXPECT_FALSE(OVSDKConector::UIMasking);
}

// Closing the guest panel leaves the player signed out, with nothing remembered.
TEST_F(AccountPanelsTest, GuestExitForgetsTheAccount) {
  SignInControl* panel = OpenSignIn();
  ASSERT_NE(panel, nullptr);
  // Gives the exit something to erase; with nothing remembered, the empty user and missing
  // password checked at the end would prove little.
  RememberedSignIn::Remember("old", "hunter2");
  Click(*panel, "GuestBtn");
  Step();
  GuestControl* guest = Panel<GuestControl>();
  ASSERT_NE(guest, nullptr);
  EXPECT_EQ(RememberedSignIn::IsSignInSuccess(), 0);
  Click(*guest, "ExitBtn");
  Step();
  EXPECT_EQ(Panel<GuestControl>(), nullptr);
  EXPECT_EQ(RememberedSignIn::User(), "");
  EXPECT_FALSE(credentials_.Get("publisher_password").has_value());
}

// A sign-up counts only with a created account; then the sign-in panel signs in with the typed account.
TEST_F(AccountPanelsTest, SignUpNeedsAnAccountReply) {
  SignInControl* panel = OpenSignIn();
  ASSERT_NE(panel, nullptr);
  Click(*panel, "RegisterBtn");
  Step();
  Register* reg = Panel<Register>();
  ASSERT_NE(reg, nullptr);
  Type(*reg, "UserInput", "carol");
  Type(*reg, "PasswordInput", "hunter2");
  peer_->SetReply("/user/normalsignup", "<User />");
  Click(*reg, "SignUpBtn");
  ASSERT_TRUE(Until([&] { return Count("/user/normalsignup") == 1; }));
  Settle();
  EXPECT_NE(Panel<Register>(), nullptr) << "no account, no success";
  EXPECT_EQ(Count("/user/signin"), 0u);
  peer_->SetReply("/user/normalsignup", "");
  Click(*reg, "SignUpBtn");
  // The test never clicks the sign-in button here: an accepted sign-up leads to the sign-in
  // request by itself. The fields are unchanged since the refused attempt, so only the reply
  // differs.
  ASSERT_TRUE(Until([&] { return Count("/user/signin") == 1; }));
  ASSERT_TRUE(Until([&] { return RememberedSignIn::IsSignInSuccess() == 1; }));
  EXPECT_EQ(Panel<Register>(), nullptr);
  // Empties the list of opened addresses so that the single entry expected below can only come
  // from ForgetPassword.
  engine::Browser::Reset();
  Panel<SignInControl>()->ForgetPassword();
  ASSERT_EQ(engine::Browser::Opened().size(), 1u);
  EXPECT_EQ(engine::Browser::Opened()[0], peer_->Host() + "/user/module/SVC-TOKEN?action=retrieve");
}

// Only the binding's {"stu":1} enters the game: the code request's does not, a refused code shows its reply.
TEST_F(AccountPanelsTest, EmailBindingEntersOnlyOnABoundAddress) {
  peer_->AddAccount("dave", "hunter2");
  SignInControl* panel = OpenSignIn();
  ASSERT_NE(panel, nullptr);
  // Sets the signed-in flag directly, without a sign-in request, and runs a frame before the
  // binding button is used.
  RememberedSignIn::SetIsSignInSuccess(1);
  Step();
  Click(*panel, "BindEmailBtn");
  Step();
  BindEmail* mail = Panel<BindEmail>();
  ASSERT_NE(mail, nullptr);
  int entered = 0;
  OVSDKConector::enterGameEvent.AddListener([&] { ++entered; });
  Type(*mail, "UserEmail", "dave@x.io");
  Click(*mail, "GetCodeBtn");
  // The code request and the binding both answer {"stu":1}, so the text alone cannot tell them
  // apart. The extra frames and the count of 0 show that the panel goes by which request was
  // answered.
  ASSERT_TRUE(Until([&] { return mail->enter == "{\"stu\":1}"; }));
  Settle(3);
  EXPECT_EQ(entered, 0) << "a sent code does not enter";
  // A find result of 0 means the query starts with this text. The match stops at "token=", so the
  // token's value is not compared.
  EXPECT_EQ(peer_->RequestsTo("/user/sendIdentiEmail/bindEmailSave")[0].query.find("email=dave@x.io&flag=1&token="),
            0u);
  Type(*mail, "UserEmail", "d ave@x.io");
  Type(*mail, "CodeInput", "000000");
  Click(*mail, "BindEmailBtn");
  ASSERT_TRUE(Until([&] { return mail->enter == "{\"stu\":3}"; }));
  Step();
  EXPECT_TRUE(Shown(*mail, "TextError"));
  EXPECT_EQ(Label(*mail, "TextError"), "{\"stu\":3}");
  // Only the code is replaced; the address typed for the refused attempt stays in its field and is
  // sent again.
  Type(*mail, "CodeInput", tools::PublisherPeer::EmailCode());
  Click(*mail, "BindEmailBtn");
  ASSERT_TRUE(Until([&] { return entered > 0; }));
  // Code requests and bindings share this path, so the last entry is taken to get the accepted
  // binding.
  EXPECT_NE(peer_->RequestsTo("/user/sendIdentiEmail/bindEmailSave").back().query.find("email=d+ave%40x.io&code="),
            std::string::npos);
  Step();
  EXPECT_EQ(Panel<SignInControl>(), nullptr);
  EXPECT_EQ(Panel<BindEmail>(), nullptr) << "closed with the sign-in panel";
}

// The labels follow the chosen language; the Chinese texts keep their inner spaces and quotes.
TEST_F(AccountPanelsTest, LabelsInBothLanguages) {
  using Orrivane::Lauange;
  using Orrivane::LauangeChange;
  EXPECT_EQ(LauangeChange::TextOf("pay", Lauange::Chinese), "支   付");
  EXPECT_EQ(LauangeChange::TextOf("guide1", Lauange::Chinese),
            "<color=black>通过点击\"注册\"按钮，同意 </color><color=blue>我们的条款</color>");
  SignInControl* panel = OpenSignIn();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Label(*panel, "LoginBtn"), "Sign In");
  // The label is read with no frame in between, so the switch has to rewrite the texts of an open
  // panel at once.
  panel->GetGameObject().GetComponent<LauangeChange>()->chinese();
  EXPECT_EQ(Label(*panel, "LoginBtn"), "登   录");
  EXPECT_EQ(LauangeChange::lauange, Lauange::Chinese);
}

}  // namespace
