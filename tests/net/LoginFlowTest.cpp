#include "delivery/config/Client.h"
#include "delivery/config/NoticeConfig.h"
#include "frame/ResourceManager.h"
#include "engine/storage/Files.h"
#include "engine/canvas/Selectable.h"
#include "engine/canvas/Text.h"
#include "engine/input/Input.h"
#include "net/MessageManager.h"
#include "net/ResetNetState.h"
#include "net/bind/NetBind.h"
#include "net/login/LoginManager.h"
#include "net/login/LoginRecord.h"
#include "net/login/ProcessGameVerify.h"
#include "net/login/RoleController.h"
#include "net/protocol/PacketHandlerFactory.h"
#include "net/protocol/Packet.pb.h"
#include "net/transport/Net.h"
#include "net/state/Player.h"
#include "services/ConfigSource.h"
#include "services/LanguageService.h"
#include "tests/ui/OverlayFixture.h"
#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/LoginService.h"
#include "ui/UI_MessageBox_Manager.h"
#include "ui/UI_Waiting_Panel_Manager.h"

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono;
using Switches = LoginService::Switches;

// The login flow against the loopback login and game server: the frame and its overlays, the connection,
// the login manager on its own object, and the hint texts "hint N".
class LoginFlowTest : public testing_support::OverlayFixture {
 protected:
  void SetUp() override {
    std::map<std::string, std::string> tables;
    std::string ids, texts;
    for (int id : {1, 9, 10, 11, 12, 13, 15, 32, 38, 40, 42, 43, 45}) {
      ids += (ids.empty() ? "" : ",") + std::to_string(id);
      texts += std::string(texts.empty() ? "" : ",") + "\"hint " + std::to_string(id) + "\"";
    }
    ids += ",39";
    texts += ",\"queue {0}\"";
    ConfigSource::SetLoaders(
        nullptr,
        ConfigSource::FromMemory({{"string/StringConfig_Hint", "{\"id\":[" + ids + "],\"string\":[" + texts + "]}"}}));
    LanguageService::Clear();
    ResetNetState();
    OverlayFixture::SetUp();
    MessageManager::Instance()->OnStart();
    ASSERT_TRUE(server_.Start());
    Client::Zone = 7;
    Client::LoginUrls = std::make_shared<std::vector<std::string>>(std::vector<std::string>{server_.Address()});
    Client::GameUrls = std::make_shared<std::vector<std::string>>(std::vector<std::string>{server_.Address()});
    savedRandom_ = ProcessGameVerify::RandomRange;
    ProcessGameVerify::RandomRange = [](int low, int) { return low; };
    login_ = E().CreateObject("LoginRoot")->AddComponent<LoginManager>();
    Step();
    ASSERT_EQ(LoginManager::Instance(), login_);
    login_->Account = "sample";
    login_->Password = "sample";
    lua_->DoString(R"(
      entered = {}
      EnterGame = {}
      function EnterGame.Enter(hasRole) entered[#entered + 1] = tostring(hasRole) end
    )");
  }
  void TearDown() override {
    if (HasFailure())
      for (const auto& line : log_.Lines()) std::fprintf(stderr, "  | %s\n", line.text.c_str());
    if (UI_MessageBox_Manager::IsExist()) UI_MessageBox_Manager::GetInst()->ClearAll();
    if (Net* net = Net::Instance()) net->Close();
    OverlayFixture::TearDown();
    ConfigSource::SetLoaders(nullptr, nullptr);
    LanguageService::Clear();
    ResetNetState();
    ProcessGameVerify::RandomRange = savedRandom_;
  }

  // Frames without wall-clock time until `done` holds (the server answers on its own thread).
  template <class Pred>
  bool Pump(Pred done, milliseconds timeout = seconds(5)) {
    auto deadline = steady_clock::now() + timeout;
    while (!done()) {
      if (steady_clock::now() > deadline) return false;
      Step(0);
      std::this_thread::sleep_for(milliseconds(1));
    }
    return true;
  }
  // The same, letting `stepMs` of wall-clock time pass each frame (connect attempts wait on that clock).
  template <class Pred>
  bool PumpAdvancing(Pred done, milliseconds stepMs, milliseconds timeout = seconds(5)) {
    auto deadline = steady_clock::now() + timeout;
    while (!done()) {
      if (steady_clock::now() > deadline) return false;
      wall_.Advance(stepMs);
      Step(0);
      std::this_thread::sleep_for(milliseconds(1));
    }
    return true;
  }
  bool Logged(const char* exact) {
    for (const auto& line : log_.Lines())
      if (line.text == exact) return true;
    return false;
  }
  void Advance(milliseconds ms) {
    wall_.Advance(ms);
    Step(0);
  }
  std::string BoxText() {
    engine::GameObject* box = UI_MessageBox_Manager::ShownBoxObject();
    engine::GameObject* text = box ? box->FindChild("text_content") : nullptr;
    return text ? text->GetComponent<engine::Text>()->text() : "";
  }
  void Press(const char* button) {
    UI_MessageBox_Manager::ShownBoxObject()->FindChild(button)->GetComponent<engine::Button>()->onClick.Invoke();
  }
  std::string Entered() {
    lua_->DoString("__e = table.concat(entered, ',')");
    lua_State* L = lua_->lua->L();
    lua_getglobal(L, "__e");
    std::string s = lua_tostring(L, -1);
    lua_pop(L, 1);
    return s;
  }
  void LoginAndWait() {
    login_->Login();
    ASSERT_TRUE(Pump([&] { return !login_->LoginRunning(); }));
  }

  GameServer server_{GameServer::Options{}};
  LoginService service_{server_, LoginService::Options{}};
  LoginManager* login_ = nullptr;
  std::function<int(int, int)> savedRandom_;  // the platform's generator, put back after the test
};

// The whole way in: both verifications, the game-ready notice, the role list and the entry with the first
// role, which ends in EnterGame.Enter(true); the zone is recorded.
TEST_F(LoginFlowTest, LogsInAndEntersWithTheFirstRole) {
  LoginAndWait();
  ASSERT_TRUE(Pump([&] { return Entered() == "true"; }));
  EXPECT_EQ(Player::Self().Id, 10001u);
  EXPECT_EQ(Player::Self().NickName, "Sample");
  EXPECT_TRUE(LoginRecord::Get(7).has_value());
  EXPECT_NE(login_->Accid(), 0u);
  for (const char* line :
       {"登录开始", "登录服务器验证成功", "游戏服务器验证成功", "登录结束", "列举角色成功", "进入游戏成功"})
    EXPECT_TRUE(log_.Contains(line)) << line;
  EXPECT_LT(log_.Find("登录服务器验证成功"), log_.Find("游戏服务器验证成功"));
  EXPECT_NE(Net::Instance()->HeartBeat(), nullptr);
  // A second press while nothing runs starts a new login; one while it runs is refused.
  login_->Login();
  login_->Login();
  EXPECT_TRUE(log_.Contains("a login is already running"));
  Pump([&] { return !login_->LoginRunning(); });
}

// Scripts subscribe to the login manager's events (+, -, assignment) and hear them raised by a real login;
// a failing subscriber is logged without breaking the login, and the frame's own subscribers stay.
TEST_F(LoginFlowTest, ScriptsHearTheLoginEvents) {
  BindNetClasses(lua_->lua->L());
  int nativeReady = 0;
  login_->GameReadyHandler.Add([&] { ++nativeReady; });
  lua_->DoString(R"(
    heard = {}
    local function note(s) heard[#heard + 1] = s end
    local lm = LoginManager.Instance
    function onSuccess() note("success") end
    function broken() error("boom") end
    function dropped() note("dropped") end
    lm.LoginSuccessHandler = lm.LoginSuccessHandler + broken + onSuccess + onSuccess
    lm.LoginVerifiedHandler = lm.LoginVerifiedHandler + function(ok) note("login verified " .. tostring(ok)) end
    lm.GameVerifiedHandler = dropped
    lm.GameVerifiedHandler = lm.GameVerifiedHandler - dropped
    lm.GameVerifiedHandler = lm.GameVerifiedHandler + function(ok) note("game verified " .. tostring(ok)) end
    lm.GameReadyHandler = function() note("replaced") end
    lm.GameReadyHandler = function() note("ready") end
    lm.GameReadyHandler()
    lm.GameReadyHandler = nil
    lm.GameReadyHandler()
    badWrite = pcall(function() lm.LoginSuccessHandler = 5 end)
  )");
  EXPECT_EQ(nativeReady, 2);
  LoginAndWait();
  ASSERT_TRUE(Pump([&] { return Entered() == "true"; }));
  lua_->DoString("__e = table.concat(heard, ',') .. ' ' .. tostring(badWrite)");
  lua_getglobal(lua_->lua->L(), "__e");
  EXPECT_STREQ(lua_tostring(lua_->lua->L(), -1), "ready,login verified true,game verified true,success false");
  lua_pop(lua_->lua->L(), 1);
  EXPECT_TRUE(log_.Contains("a script subscriber of an event failed"));
}

// Guards the way out of the game when the channel SDK logged out: the open notice panel closes with the login
// panel, the server is told and the client goes back to the launcher.
TEST_F(LoginFlowTest, LogoutClosesTheNoticePanel) {
  LoginAndWait();
  ASSERT_TRUE(Pump([&] { return Entered() == "true"; }));
  engine::Files::WriteText(package_.File("UIPrefab/UI_ServerNotice_Panel.prefab"),
                           R"({"name": "UI_ServerNotice_Panel", "components": [{"type": "RectTransform"}]})");
  engine::Files::WriteText(package_.File("notice.json"), R"([{"type": 1, "show": 1, "messagebox": 0}])");
  NoticeConfig& notices = NoticeConfig::Instance();
  ASSERT_TRUE(notices.Load(package_.File("notice.json")));
  notices.ShowNoticeUI(NoticeInfoType::CloseServerNotice, nullptr, "", "", false);
  ASSERT_NE(notices.OpenPanel(), nullptr);
  login_->Logout();
  EXPECT_EQ(notices.OpenPanel(), nullptr);
  auto logoutSent = [&] {
    for (const auto& received : server_.Packets())
      if (received.packet._head._id == Packet::LOGOUT_REQ) return true;
    return false;
  };
  EXPECT_TRUE(Pump(logoutSent));
  notices.Clear();
}

// Refusals end the step at once and show their box; an unknown code shows the generic one.
TEST_F(LoginFlowTest, RefusalsShowTheirBoxes) {
  struct Case {
    Switches switches;
    const char* box;
  } cases[] = {
      {{.login = 2}, "hint 1"},   // password
      {{.login = 5}, "hint 40"},  // overload
      {{.login = 9}, "hint 38"},  // unknown: the generic failure, not the last reason's box
      {{.token = 2}, "hint 9"},  {{.token = 1}, "hint 9"},
  };
  for (const Case& c : cases) {
    service_.SetSwitches(c.switches);
    LoginAndWait();
    EXPECT_EQ(BoxText(), c.box) << c.switches.login << "/" << c.switches.token;
    UI_MessageBox_Manager::GetInst()->ClearAll();
  }
  EXPECT_EQ(Entered(), "");
}

// The login step waits strictly more than 20 s; then the network box, whose OK tries again.
TEST_F(LoginFlowTest, LoginTimeOutBoundary) {
  service_.SetSwitches({.login = -1});
  login_->Login();
  ASSERT_TRUE(Pump([&] { return log_.Contains("登录服务器验证中..."); }));
  Advance(milliseconds(20000));
  Step(0);
  EXPECT_TRUE(login_->LoginRunning());
  Advance(milliseconds(1));
  ASSERT_TRUE(Pump([&] { return !login_->LoginRunning(); }));
  EXPECT_TRUE(log_.Contains("登录服务器验证超时"));
  EXPECT_EQ(BoxText(), "hint 10");
  service_.SetSwitches({});
  Press("btn_ok");
  ASSERT_TRUE(Pump([&] { return Entered() == "true"; }));
}

// Game addresses in order: a full server and an unreachable one are passed over, the third accepts.
TEST_F(LoginFlowTest, GameAddressesInOrder) {
  GameServer full{GameServer::Options{}};
  ASSERT_TRUE(full.Start());
  LoginService fullService{full, LoginService::Options{}};
  fullService.SetSwitches({.token = 3});
  int closedPort = 0;
  {
    GameServer gone{GameServer::Options{}};
    ASSERT_TRUE(gone.Start());
    closedPort = gone.Port();
  }
  Client::GameUrls = std::make_shared<std::vector<std::string>>(
      std::vector<std::string>{full.Address(), "127.0.0.1:" + std::to_string(closedPort), server_.Address()});
  // The first server has never seen the token: it answers with overload before looking at it.
  login_->Login();
  ASSERT_TRUE(PumpAdvancing([&] { return !login_->LoginRunning(); }, milliseconds(200)));
  EXPECT_EQ(fullService.TokenLogins(), 1);
  EXPECT_TRUE(log_.Contains("登陆失败，超过负载"));
  EXPECT_TRUE(log_.Contains("连接失败"));
  ASSERT_TRUE(Pump([&] { return Entered() == "true"; }));
  EXPECT_EQ(Client::GameUrls->front(), full.Address());
}

// An empty address list is a network failure, not a login.
TEST_F(LoginFlowTest, NoGameAddressesIsANetworkFailure) {
  Client::GameUrls = std::make_shared<std::vector<std::string>>();
  LoginAndWait();
  EXPECT_EQ(BoxText(), "hint 10");
  EXPECT_TRUE(log_.Contains("游戏验证失败"));
}

// The queue: the panel's text follows the count, position requests go out, and the role list follows the
// game-ready notice.
TEST_F(LoginFlowTest, QueueThenEnter) {
  GameServer queued{GameServer::Options{}};
  ASSERT_TRUE(queued.Start());
  LoginService::Options options;
  options.queueLength = 2;
  LoginService queueService{queued, options};
  Client::LoginUrls = std::make_shared<std::vector<std::string>>(std::vector<std::string>{queued.Address()});
  Client::GameUrls = Client::LoginUrls;
  LoginAndWait();
  ASSERT_TRUE(Pump([&] { return log_.Contains("游戏排队开始"); }));
  for (int i = 0; i < 3; ++i) Advance(milliseconds(2001));
  ASSERT_TRUE(Pump([&] { return Entered() == "true"; }));
  EXPECT_TRUE(log_.Contains("游戏排队结束"));
}

// Logout notices: kick-out, replace and close wait for OK; the others return to the launcher at once; no
// re-login follows the cut connection.
TEST_F(LoginFlowTest, LogoutNotices) {
  struct Case {
    int reason;
    const char* box;
  } cases[] = {{1, "hint 15"}, {2, "hint 11"}, {3, "hint 32"}, {0, ""}, {4, ""}, {9, ""}};
  for (const Case& c : cases) {
    log_.Clear();
    LoginAndWait();
    ASSERT_TRUE(Pump([&] { return log_.Contains("进入游戏成功"); }));
    ASSERT_TRUE(service_.SendLogout(c.reason));
    ASSERT_TRUE(Pump([&] { return log_.Contains("等待自动重登结束"); }));
    bool box = *c.box != 0;
    // Without a box the client goes back to the launcher at once; with one, only on OK.
    if (box) Steps(10, 0);
    else EXPECT_TRUE(Pump([&] { return log_.Contains("Scenes_Launcher"); })) << c.reason;
    EXPECT_EQ(BoxText(), c.box) << c.reason;
    EXPECT_FALSE(Logged("重登开始"));
    EXPECT_EQ(log_.Contains("Scenes_Launcher"), !box) << c.reason;
    if (UI_MessageBox_Manager::IsExist()) UI_MessageBox_Manager::GetInst()->ClearAll();
    Steps(5, 0);
  }
}

// Guards against a player left without a way on: a box none of whose buttons only closes it (a logout notice,
// the refused game verification, the failed re-login's question) comes back in the frame after another
// closed it, as a scene switch's loading screen closes the shown box, and its button still leads back to the
// launcher; a box with a button that only closes it may simply go.
TEST_F(LoginFlowTest, AWayOnComesBackWhenAnotherClosesIt) {
  using Verify = LoginManager::ErrorCodeVerify;
  struct Case {
    const char* name;
    std::function<void()> show;
    const char* box;
    const char* wayOn;  // the button that leads back to the launcher; null: the box may go
  };
  const Case cases[] = {
      {"kick-out", [&] { login_->OnLogout(1); }, "hint 15", "btn_ok"},
      {"replaced", [&] { login_->OnLogout(2); }, "hint 11", "btn_ok"},
      {"servers closed", [&] { login_->OnLogout(3); }, "hint 32", "btn_ok"},
      {"game verification", [&] { login_->ShowVerifyErrorMessageBox(Verify::VERIFY_ERROR_GAME_VERIFY); }, "hint 9",
       "btn_ok"},
      {"re-login", [&] { login_->ShowReloginNetErrorMessageBox({}); }, "hint 10", "btn_cancel"},
      {"login network error", [&] { login_->ShowLoginNetErrorMessageBox(); }, "hint 10", nullptr},
      {"exit question", [&] { login_->ExitGame(); }, "hint 13", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.show();
    Step(0);
    ASSERT_EQ(BoxText(), c.box);
    UI_MessageBox_Manager::GetInst()->CloseUI();
    Steps(3, 0);
    EXPECT_EQ(BoxText(), c.wayOn ? c.box : "");
    if (!c.wayOn) continue;
    log_.Clear();
    Press(c.wayOn);
    EXPECT_TRUE(Pump([&] { return log_.Contains("Scenes_Launcher"); }));
    Steps(3, 0);
    EXPECT_EQ(BoxText(), "") << "the way on is taken: the box does not come back";
  }
}

// Two ways out in one frame: the teardown runs once, the SDK is told twice.
TEST_F(LoginFlowTest, JumpToCheckUpdateTwiceInAFrame) {
  log_.Clear();
  login_->JumpToCheckUpdate();
  login_->JumpToCheckUpdate();
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "Player.OnLogout"), 0);
  int logoutCalls = 0;
  for (const auto& line : log_.Lines())
    if (line.text.find("no Java activity for Logout") != std::string::npos) ++logoutCalls;
  EXPECT_EQ(logoutCalls, 2);
}

// Guards the teardown's loaded flags: they belong to the resource layer's singleton, which the relaunch's base
// load asks; left set, the relaunch would skip the file check and the bundles.
TEST_F(LoginFlowTest, TeardownClearsTheLoadedFlagsTheLaunchReads) {
  ResourceManager* resources = ResourceManager::GetInst();
  ASSERT_NE(resources, nullptr);
  resources->SetResourceLoadOk(true);
  resources->SetResourceLoading(true);
  login_->JumpToCheckUpdate();
  EXPECT_FALSE(resources->ResourceLoadOk());
  EXPECT_FALSE(resources->ResourceLoading());
}

// A lost connection: the watcher starts the re-login, which verifies again with sequence 1 and resends the
// script calls made meanwhile once, in order, numbered on from the restored sequence.
TEST_F(LoginFlowTest, ReloginResendsOnce) {
  LoginAndWait();
  ASSERT_TRUE(Pump([&] { return log_.Contains("进入游戏成功"); }));
  server_.DropConnections();
  ASSERT_TRUE(Pump([&] { return log_.Contains("重登开始"); }));
  Packet::ScriptCallNtf call;
  for (const char* text : {"one", "two"}) {
    call.set_buff(text);
    Net::Instance()->Send(Packet::SCRIPTCALL_NTF, call, true);
  }
  ASSERT_TRUE(Pump([&] { return log_.Contains("重登结束"); }));
  ASSERT_TRUE(Pump([&] { return service_.ScriptCalls().size() >= 2; }));
  Steps(5, 0);
  EXPECT_EQ(service_.ScriptCalls(), (std::vector<std::string>{"one", "two"}));
  EXPECT_TRUE(log_.Contains("游戏服务器重新验证成功"));
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "等待自动重登开始"), 2);
}

// Guards against a request reaching the server twice after an automatic re-login: the server answers the
// re-verification and sends a script call in the same write; the script's answer, given while that write is
// drained, reaches the server once, after the call made while the connection was down.
TEST_F(LoginFlowTest, ReloginSendsWhatArrivesWithTheReplyOnce) {
  BindNetClasses(lua_->lua->L());
  lua_->DoString(R"(
    Player = {}
    function Player.OnLogin(player) me = player end
    Rpc = {}
    function Rpc.OnCallScript(buffer) if buffer == "with the reply" then me:CallServerScript("answer") end end
  )");
  LoginAndWait();
  ASSERT_TRUE(Pump([&] { return log_.Contains("进入游戏成功"); }));
  server_.SetFaults({.mergeFrames = true});
  server_.DropConnections();
  ASSERT_TRUE(Pump([&] { return log_.Contains("重登开始"); }));
  lua_->DoString(R"(me:CallServerScript("while down"))");
  ASSERT_TRUE(Pump([&] { return service_.TokenLogins() == 2; }));
  Packet::ScriptCallNtf call;
  call.set_buff("with the reply");
  ASSERT_TRUE(server_.Send(Packet::SCRIPTCALL_NTF, call));
  server_.SetFaults({});
  server_.ReleaseMerged();
  ASSERT_TRUE(Pump([&] { return log_.Contains("重登结束"); }));
  ASSERT_TRUE(Pump([&] { return service_.ScriptCalls().size() >= 2; }));
  Steps(5, 0);
  EXPECT_EQ(service_.ScriptCalls(), (std::vector<std::string>{"while down", "answer"}));
  EXPECT_TRUE(log_.Contains("游戏服务器重新验证成功"));
}

// Guards against a frame between a re-login's verdict and its new watcher. A connection lost in it raised its one
// disconnect event while nobody listened, and the client stayed on the dead connection for good (the heartbeat's
// time-out raises no second event). What comes in the first frame after the verdict must find the new watcher:
// a loss starts a re-login like any other, twice in a row.
TEST_F(LoginFlowTest, ALossRightAfterTheRetransmissionLogsInAgain) {
  LoginAndWait();
  ASSERT_TRUE(Pump([&] { return log_.Contains("进入游戏成功"); }));
  auto verified = [&](int n) {
    return [&, n] { return log_.Count(engine::LogLevel::Log, "游戏服务器重新验证成功") == n; };
  };
  // Each round: the server drops the connection, and the re-login it starts loses its connection again.
  for (int round = 1; round <= 2; ++round) {
    server_.DropConnections();
    ASSERT_TRUE(Pump(verified(2 * round - 1))) << round;
    Net::Instance()->Disconnect();
    Steps(3, 0);
    ASSERT_TRUE(Pump(verified(2 * round))) << round;
    ASSERT_TRUE(Pump([&] { return log_.Count(engine::LogLevel::Log, "等待自动重登开始") == 2 * round + 1; }));
    EXPECT_TRUE(Net::Instance()->Connected);
  }
  EXPECT_EQ(service_.TokenLogins(), 5);
  EXPECT_FALSE(log_.Contains("游戏重新验证失败"));
}

// Guards against a logout notice around a re-login's reply. In the frame after the reply it closed the finished
// watcher, and the re-login then started a new watcher and heartbeat on the cut connection. With the reply in one
// write, or in place of the reply, it was handled while the re-login still ran: the re-login then started its
// watcher and heartbeat, or asked for its network box, after the teardown to the launcher, and that watcher outlived
// the teardown. The notice must end the re-login with it: nothing of it outlives the notice.
TEST_F(LoginFlowTest, ALogoutNoticeAroundAReloginsReplyEndsTheRelogin) {
  enum When { kNextFrame, kWithTheReply, kInsteadOfTheReply };
  struct Case {
    When when;
    Packet::LogoutNtf::Reason reason;
    const char* logged;
    const char* box;
  } cases[] = {{kNextFrame, Packet::LogoutNtf::LOGOUT_KICKOUT, "您已被踢出游戏，请重新登陆", "hint 15"},
               {kNextFrame, Packet::LogoutNtf::LOGOUT_ACTIVE, "退出游戏成功", ""},
               {kWithTheReply, Packet::LogoutNtf::LOGOUT_ACTIVE, "退出游戏成功", ""},
               {kInsteadOfTheReply, Packet::LogoutNtf::LOGOUT_UNKNOWN, "退出游戏，未知原因", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.when) + "/" + std::to_string(c.reason));
    log_.Clear();
    service_.SetSwitches({});
    LoginAndWait();
    ASSERT_TRUE(Pump([&] { return log_.Contains("进入游戏成功"); }));
    const int tokens = service_.TokenLogins();
    if (c.when == kWithTheReply) server_.SetFaults({.mergeFrames = true});
    if (c.when == kInsteadOfTheReply) service_.SetSwitches({.reverify = -1});
    server_.DropConnections();
    if (c.when == kNextFrame) {
      ASSERT_TRUE(Pump([&] { return log_.Contains("游戏服务器重新验证成功"); }));
      // Handled as the next frame's drain would: before the routines of that frame resume.
      Packet::LogoutNtf notice;
      notice.set_reason(c.reason);
      std::string body = notice.SerializeAsString();
      PacketHandlerFactory::Process(Packet::LOGOUT_NTF,
                                    std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
    } else {
      ASSERT_TRUE(Pump([&] { return service_.TokenLogins() == tokens + 1; }));
      ASSERT_TRUE(service_.SendLogout(c.reason));
      server_.SetFaults({});
      server_.ReleaseMerged();
    }
    ASSERT_TRUE(Pump([&] { return log_.Contains(c.logged); }));
    // Past the re-verification's time-out too.
    for (int i = 0; i < 3; ++i) Advance(milliseconds(3000));
    ASSERT_TRUE(Pump([&] { return Logged("重登结束"); }));
    Steps(10, 0);
    EXPECT_EQ(BoxText(), c.box);
    EXPECT_EQ(log_.Count(engine::LogLevel::Log, "等待自动重登开始"),
              log_.Count(engine::LogLevel::Log, "等待自动重登结束"));
    EXPECT_EQ(log_.Count(engine::LogLevel::Log, "心跳检测开始"), log_.Count(engine::LogLevel::Log, "心跳检测结束"));
    EXPECT_EQ(log_.Count(engine::LogLevel::Log, "游戏服务器重新连接中..."), 1);
    EXPECT_FALSE(Logged("游戏重新验证失败")) << "no network box of the re-login";
    if (UI_MessageBox_Manager::IsExist()) UI_MessageBox_Manager::GetInst()->ClearAll();
    Steps(5, 0);
  }
}

// A refused re-verification leaves no half-open session: the connection is cut and no watcher runs.
TEST_F(LoginFlowTest, RefusedReverificationEndsClean) {
  LoginAndWait();
  ASSERT_TRUE(Pump([&] { return log_.Contains("进入游戏成功"); }));
  service_.SetSwitches({.reverify = 3});
  server_.DropConnections();
  ASSERT_TRUE(Pump([&] { return log_.Contains("游戏重新验证失败"); }));
  EXPECT_EQ(BoxText(), "hint 40");
  Steps(3, 0);
  EXPECT_FALSE(Net::Instance()->Connected);
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "等待自动重登开始"), 1);
}

// The back key asks for the exit box only once the login panel exists and outside the loading scene.
TEST_F(LoginFlowTest, BackKeyNeedsTheLoginPanel) {
  engine::Input input(E());
  input.KeyDown(engine::Key::Escape);
  Step(0);
  EXPECT_FALSE(log_.Contains("ExitGame--->"));
  input.KeyUp(engine::Key::Escape);
  Step(0);
  login_->LoginInited = true;
  input.KeyDown(engine::Key::Escape);
  Step(0);
  EXPECT_TRUE(log_.Contains("ExitGame--->"));
  EXPECT_EQ(BoxText(), "hint 13");
}

}  // namespace
