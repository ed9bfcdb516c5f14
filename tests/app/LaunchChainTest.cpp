#include "app/Host.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "net/protocol/Packet.pb.h"
#include "tests/support/TempDir.h"
#include "tools/fileserver/FileServer.h"
#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/LoginService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::Files;

// The packed start against loopback servers: the sample operator tree (content/operator) on a file server,
// with the sample servers' addresses pointing at a login and game server, and a run of the client whose
// input accepts the privacy terms.
class LaunchChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Logger::SetConsole(false);
    ASSERT_TRUE(game_.Start());
    std::filesystem::copy("content/operator", dir_.File("files"), std::filesystem::copy_options::recursive);
    for (const char* file : {"sample/server_list.json", "sample/debug.json"}) {
      std::string text = *Files::ReadText(dir_.File("files/") + file);
      for (const char* sample : {"127.0.0.1:9000", "127.0.0.1:9001"})
        for (size_t at = text.find(sample); at != std::string::npos; at = text.find(sample))
          text.replace(at, std::string(sample).size(), game_.Address());
      Files::WriteText(dir_.File("files/") + file, text);
    }
    ASSERT_TRUE(files_.Start());
    Files::WriteText(dir_.File("taps.txt"), "4.0 tap 640 280\n");
  }
  void Serve(const std::string& name, const std::string& text) { Files::WriteText(dir_.File("files/" + name), text); }
  HostOptions Run() const {
    HostOptions options;
    options.seconds = 6;
    options.fixedDt = 1.0 / 60;
    options.dataDir = dir_.File("data");
    options.fileServer = files_.BaseUrl();
    options.inputScript = dir_.File("taps.txt");
    options.dumpUi = true;
    return options;
  }
  // Runs the client; its UI dump.
  std::string RunClient(const HostOptions& options) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunHost(options), 0);
    return testing::internal::GetCapturedStdout();
  }
  // The lines appear in this order (each after the one before).
  void ExpectInOrder(const std::vector<std::string>& lines) {
    int at = -1;
    for (const std::string& line : lines) {
      int found = log_.Find(line, at + 1);
      EXPECT_GT(found, at) << line;
      at = std::max(at, found);
    }
  }
  // The run command's game server: channel-SDK logins play the sample role.
  static LoginService::Options SampleLogins() {
    LoginService::Options options;
    options.roles["sdk_user"] = options.roles["sample"];
    return options;
  }
  static const std::vector<std::string>& ToLoginPanel() {
    static const std::vector<std::string> lines = {"[UI_Logo_Panel] the logo screen is up",
                                                   "FindGroup:Url[",
                                                   "[UI_ResUpdate_Panel_Update] the frame starts",
                                                   "[UI_ResUpdate_Panel_Update] waiting for the privacy consent",
                                                   "Game.OnInitOK",
                                                   "UI_Privacy_Panel: the privacy terms are accepted",
                                                   "[UI_ResUpdate_Panel_Update] the login panel opens"};
    return lines;
  }

  testing_support::TempDir dir_;
  GameServer game_{GameServer::Options{}};
  LoginService login_{game_, SampleLogins()};
  tools::FileServer files_{dir_.File("files")};
  engine::LogCapture log_;
};

// The way a player sees it, with the run command's own taps: logo, update screen, launch files, file check,
// the frame, the consent, the login panel with its channel-SDK login and the login notice, and the server
// login button's login up to EnterGame.Enter, after which the sample closes the login panel; the logo, the
// update screen and the consent are gone.
TEST_F(LaunchChainTest, FileCheckReachesTheLoginPanelAndTheGame) {
  HostOptions options = Run();
  options.inputScript = "content/input/sample-run.txt";
  // The login's round trips run on the server's thread, not in frames: the frames leave them time.
  options.seconds = 30;
  std::string dump = RunClient(options);
  std::vector<std::string> lines = ToLoginPanel();
  lines.insert(lines.begin() + 2, "[LaunchManager] version decision: file check");
  for (const char* line :
       {"SDKLogin----", "1,1", "SDK login game start", "登录开始", "游戏服务器验证成功", "EnterGame.Enter(true)"})
    lines.push_back(line);
  ExpectInOrder(lines);
  // The login panel's opening releases the update screen.
  EXPECT_EQ(dump.find("UI_ResUpdate_Panel ["), std::string::npos) << dump;
  EXPECT_EQ(dump.find("ui_login_panel ["), std::string::npos) << dump;
  EXPECT_EQ(dump.find("UI_ServerNotice2_Panel"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("UI_Logo_Panel"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("UI_Privacy_Panel"), std::string::npos) << dump;
  EXPECT_TRUE(Files::Exists(dir_.File("data/dadez/sample/server_list.json")));
  EXPECT_NE(Files::ReadText(dir_.File("data.device/prefs.json")).value_or("").find("\"VersionCodeOrBuildNumber\""),
            std::string::npos)
      << "package mode saves the version code before the version decision";
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
}

// A run cut before the server login button's tap shows the start view with the chosen server, the first
// NEW server of the sample list, and the login notice in front; no login has started.
TEST_F(LaunchChainTest, RunCutBeforeTheLoginTapShowsTheStartView) {
  HostOptions options = Run();
  options.inputScript = "content/input/sample-run.txt";
  options.seconds = -1;
  options.frames = 4 * 60 + 30;
  std::string dump = RunClient(options);
  ExpectInOrder(ToLoginPanel());
  EXPECT_FALSE(log_.Contains("登录开始"));
  for (const char* part : {"ui_login_panel [", "Node_SwitchServer [", "Button_ServerLogin [", "text \"1. Loopback\"",
                           "UI_ServerNotice2_Panel [", "text \"News\"", "Node_SelectServer (inactive)"})
    EXPECT_NE(dump.find(part), std::string::npos) << part << "\n" << dump;
}

// Guards the consent wait: without the player's consent the frame and its scripts run, but the login panel
// never opens.
TEST_F(LaunchChainTest, NoConsentNoLoginPanel) {
  Files::WriteText(dir_.File("taps.txt"), "");
  std::string dump = RunClient(Run());
  EXPECT_TRUE(log_.Contains("Game.OnInitOK"));
  EXPECT_TRUE(log_.Contains("waiting for the privacy consent"));
  EXPECT_FALSE(log_.Contains("the login panel opens"));
  EXPECT_NE(dump.find("UI_Privacy_Panel ["), std::string::npos) << dump;
  EXPECT_EQ(dump.find("ui_login_panel"), std::string::npos) << dump;
}

// The patch way: the server list's window is above the client, so the server's client configuration is
// fetched from the group's patch folder before the resource check; the chain then goes on as before.
TEST_F(LaunchChainTest, PatchReachesTheLoginPanel) {
  std::filesystem::create_directories(dir_.File("files/sample/assets"));
  std::filesystem::copy(TRIVVETS_PACKAGE_DIR "/Android", dir_.File("files/sample/assets/Android"),
                        std::filesystem::copy_options::recursive);
  std::string list = *Files::ReadText(dir_.File("files/sample/server_list.json"));
  list.replace(list.find("\"version_max\": \"1.0.0\""), 22, "\"version_max\": \"1.0.2\"");
  Serve("sample/server_list.json", list);
  std::string dump = RunClient(Run());
  std::vector<std::string> lines = ToLoginPanel();
  lines.insert(lines.begin() + 2, "[LaunchManager] version decision: patch");
  ExpectInOrder(lines);
  EXPECT_GE(files_.RequestCount("/sample/assets/Android/lua_config_client"), 1);
  EXPECT_NE(dump.find("ui_login_panel ["), std::string::npos) << dump;
}

// The store update: a client newer than the servers stops on the update screen with its texts and bar
// hidden; the frame never starts.
TEST_F(LaunchChainTest, StoreUpdateStopsBeforeTheFrame) {
  std::string list = *Files::ReadText(dir_.File("files/sample/server_list.json"));
  list.replace(list.find("\"version_max\": \"1.0.0\""), 22, "\"version_max\": \"0.9.9\"");
  list.replace(list.find("\"version_min\": \"1.0.0\""), 22, "\"version_min\": \"0.9.0\"");
  Serve("sample/server_list.json", list);
  Serve("sample/notice.json", "[]");
  std::string dump = RunClient(Run());
  EXPECT_TRUE(log_.Contains("[LaunchManager] version decision: store update"));
  EXPECT_FALSE(log_.Contains("the frame starts"));
  EXPECT_FALSE(log_.Contains("Game.OnInitOK"));
  EXPECT_NE(dump.find("Text_LoadingDescribe (inactive)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("m_ObjProcessBar (inactive)"), std::string::npos) << dump;
}

// The close-server notice stops the chain before the version decision; the marker file "kz.tmp" in the data
// folder lets it go on to the login panel.
TEST_F(LaunchChainTest, CloseServerNoticeStopsUnlessTheMarkerIsThere) {
  Serve("sample/notice.json", R"([{"type": 1, "show": 1, "messagebox": 1, "stringconst": 1,
                                   "content": "The servers are closed."}])");
  std::string dump = RunClient(Run());
  EXPECT_TRUE(log_.Contains("the servers are closed: the launch waits for the notice"));
  EXPECT_FALSE(log_.Contains("version decision"));
  EXPECT_NE(dump.find("text \"The servers are closed.\""), std::string::npos) << dump;

  log_.Clear();
  Files::WriteText(dir_.File("data/kz.tmp"), "");
  dump = RunClient(Run());
  ExpectInOrder(ToLoginPanel());
  EXPECT_EQ(dump.find("The servers are closed."), std::string::npos) << dump;
}

// Guards the close-server notice's button: it fetches the whole launch configuration again, which goes on
// once the servers are open.
TEST_F(LaunchChainTest, CloseServerNoticeButtonFetchesAgain) {
  Serve("sample/notice.json", R"([{"type": 1, "show": 1, "messagebox": 1, "stringconst": 1,
                                   "content": "The servers are closed."}])");
  std::atomic<bool> stop{false};
  std::thread opener([&] {
    while (!stop && !Files::Exists(dir_.File("data/dadez/sample/notice.json")))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Serve("sample/notice.json", "[]");
  });
  Files::WriteText(dir_.File("taps.txt"), "4.0 tap 784 226\n8.0 tap 640 280\n");
  HostOptions options = Run();
  options.seconds = 11;
  std::string dump = RunClient(options);
  stop = true;
  opener.join();
  ExpectInOrder({"the servers are closed: the launch waits for the notice", "FindGroup:Url[",
                 "[LaunchManager] version decision: file check", "[UI_ResUpdate_Panel_Update] the login panel opens"});
  EXPECT_EQ(files_.RequestCount("/package.json"), 2);
  EXPECT_EQ(dump.find("The servers are closed."), std::string::npos) << dump;
}

// Guards the way on after a launch file that does not load: the run ends at the connect step with
// "Connecting...", and the clear-cache button (OK in its question) runs the launch again, which goes on to the
// login panel once the server sends a good file.
TEST_F(LaunchChainTest, ClearCacheRetriesAfterTheServerIsFixed) {
  const std::string good = *Files::ReadText(dir_.File("files/package.json"));
  Serve("package.json", "not json");
  // The server is fixed once the client has its bad copy.
  std::atomic<bool> stop{false};
  std::thread fixer([&] {
    while (!stop && !Files::Exists(dir_.File("data/dadez/package.json")))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Serve("package.json", good);
  });
  Files::WriteText(dir_.File("taps.txt"), "5.0 tap 1174 674\n5.5 tap 784 226\n9.0 tap 640 280\n");
  HostOptions options = Run();
  options.seconds = 12;
  std::string dump = RunClient(options);
  stop = true;
  fixer.join();
  ExpectInOrder({"Failed to load package config!", "FindGroup:Url[", "[LaunchManager] version decision: file check",
                 "[UI_ResUpdate_Panel_Update] the frame starts", "UI_Privacy_Panel: the privacy terms are accepted",
                 "[UI_ResUpdate_Panel_Update] the login panel opens"});
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "FindGroup:Url["), 1) << "the first run ended before the group";
  EXPECT_NE(dump.find("ui_login_panel ["), std::string::npos) << dump;
}

// Guards the return to the launcher: the teardown must clear the loaded flags the launch's base load reads, or
// the relaunch skips the file check and the bundles and stops at "cannot open Main.lua". Three ways back: the
// login screen's clear-cache button (its question's OK) before a login, a logout notice after one, and a
// kick-out notice whose box a scene switch's loading screen closes and brings back, so that its OK (tapped
// after the switch) is still the way back. Each relaunch reaches the login panel again and its login enters
// the game. And the relaunch runs as the first launch did: nothing of the first session's scene groups, pools
// or consent panel outlives the return, so its log carries no error up to the end of the run.
TEST_F(LaunchChainTest, BackToTheLauncherLaunchesAndLogsInAgain) {
  struct Case {
    const char* name;
    const char* taps;
    std::optional<Packet::LogoutNtf::Reason> logout;  // the server ends the first session once the role entered
    int entries;                                      // EnterGame.Enter calls over the run
    double seconds;
  };
  // The consent at 4.0 s and the login notice at 4.8 s; the relaunch reaches the login panel about 1.3 s after the
  // return, where the notice comes first again. The kick-out's box comes at 5.6 s; the sample's switch to its
  // fourth scene group covers the screen at 7.8 s and closes it; the OK at 8.5 s is on the box that came back.
  const Case cases[] = {
      {"clear cache",
       "4.0 tap 640 280\n4.8 tap 640 370\n5.4 tap 1069 674\n5.9 tap 784 226\n8.4 tap 640 370\n"
       "9.0 tap 640 168\n",
       std::nullopt, 1, 13},
      {"logout notice", "4.0 tap 640 280\n4.8 tap 640 370\n5.4 tap 640 168\n9.0 tap 640 370\n9.6 tap 640 168\n",
       Packet::LogoutNtf::LOGOUT_ACTIVE, 2, 13},
      {"kick-out",
       "4.0 tap 640 280\n4.8 tap 640 370\n5.4 tap 640 168\n8.5 tap 784 226\n11.9 tap 640 370\n"
       "12.5 tap 640 168\n",
       Packet::LogoutNtf::LOGOUT_KICKOUT, 2, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.Clear();
    std::filesystem::remove_all(dir_.File("data"));
    std::filesystem::remove_all(dir_.File("data.device"));
    Files::WriteText(dir_.File("taps.txt"), c.taps);
    std::atomic<bool> stop{false};
    const size_t before = game_.Packets().size();
    std::thread kicker([&] {
      if (!c.logout) return;
      auto entered = [&] {
        std::vector<GameServer::Received> packets = game_.Packets();
        return std::any_of(packets.begin() + static_cast<std::ptrdiff_t>(before), packets.end(),
                           [](const GameServer::Received& r) { return r.packet._head._id == Packet::ENTERROLE_REQ; });
      };
      while (!stop && !entered()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (!stop) login_.SendLogout(*c.logout);
    });
    HostOptions options = Run();
    options.seconds = c.seconds;
    std::string dump = RunClient(options);
    stop = true;
    kicker.join();
    EXPECT_FALSE(log_.Contains("cannot open Main.lua"));
    EXPECT_EQ(log_.Count(engine::LogLevel::Log, "[LaunchManager] version decision: file check"), 2);
    EXPECT_EQ(log_.Count(engine::LogLevel::Log, "Main.lua: loaded"), 2);
    EXPECT_EQ(log_.Count(engine::LogLevel::Log, "[UI_ResUpdate_Panel_Update] the login panel opens"), 2);
    EXPECT_EQ(log_.Count(engine::LogLevel::Log, "EnterGame.Enter(true)"), c.entries);
    // The consent is the process's: the relaunch's scripts do not ask again, and the login panel opens as soon
    // as the login manager is there, before the scripts start anew.
    EXPECT_EQ(log_.Count(engine::LogLevel::Log, "UI_Privacy_Panel: the privacy terms are shown"), 1);
    ExpectInOrder({"[UI_ResUpdate_Panel_Update] the login panel opens", "[LaunchManager] version decision: file check",
                   "[UI_ResUpdate_Panel_Update] the login panel opens", "Main.lua: loaded", "登录开始",
                   "EnterGame.Enter(true)"});
    if (c.logout == Packet::LogoutNtf::LOGOUT_KICKOUT)
      ExpectInOrder({"您已被踢出游戏，请重新登陆", "Game: scene group 4 is shown", "Game.Clear",
                     "[LaunchManager] version decision: file check"});
    EXPECT_EQ(dump.find("ui_login_panel ["), std::string::npos) << dump;
    // From the return on, up to the end of the run: no error, none of the first session's state.
    const int back = log_.Find("Game.Clear");
    const int end = log_.Find("trivvets: stopping");
    ASSERT_GT(back, 0);
    std::vector<engine::LogCapture::Line> lines = log_.Lines();
    for (int i = back; i < end; ++i)
      EXPECT_NE(lines[static_cast<size_t>(i)].level, engine::LogLevel::Error) << lines[static_cast<size_t>(i)].text;
    for (const char* line : {"the complete callback failed", "must preload before use this method",
                             "ResourceManager.Load:null == kPrefab", "Localization ID Not Found"})
      EXPECT_FALSE(log_.Contains(line)) << line;
  }
}

// Guards the return from the background as a player meets it, replayed by the input script on the login
// panel: 599 s away change nothing, 600 s send the player back to the update check (the launch runs again
// up to a second login panel). Every return logs the time away and the scene. (The launcher scene is active
// for one frame only once the frame runs; tests/frame/GameManagerTest replays the rule there.)
TEST_F(LaunchChainTest, TenMinutesAwayOutsideTheLauncherChecksForUpdatesAgain) {
  struct Case {
    const char* away;
    int jumps;
  };
  const Case cases[] = {{"599", 0}, {"600", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.away);
    log_.Clear();
    std::filesystem::remove_all(dir_.File("data"));
    Files::WriteText(dir_.File("taps.txt"), std::string("4.0 tap 640 280\n5.5 pause\n6.0 resume ") + c.away + "\n");
    HostOptions options = Run();
    options.seconds = 10;
    RunClient(options);
    EXPECT_EQ(log_.Count(engine::LogLevel::Log, "==========> LoginManager.Instance.JumpToCheckUpdate()"), c.jumps);
    EXPECT_EQ(log_.Count(engine::LogLevel::Log, "[UI_ResUpdate_Panel_Update] the login panel opens"), 1 + c.jumps);
    EXPECT_EQ(log_.Count(engine::LogLevel::Log, "[LaunchManager] version decision: file check"), 1 + c.jumps);
    EXPECT_EQ(log_.Count(engine::LogLevel::Log, "==========> delta"), 1);
    EXPECT_EQ(log_.Count(engine::LogLevel::Log, std::string("==========> delta ") + c.away + "."), 1);
    EXPECT_EQ(log_.Count(engine::LogLevel::Log, "scene.name Scenes_Launcher"), 0);
  }
}

// Guards the login screen's own return from the background, replayed by the input script: back while the
// channel-SDK login still waits for its answer, the screen starts the SDK login again half a second later;
// after a failed SDK login it does not (the player has the retry button).
TEST_F(LaunchChainTest, LoginScreenRetriesAWaitingSdkLoginOnReturn) {
  struct Case {
    const char* name;
    const char* login;  // the channel SDK's login answers
    int logins;         // SDK logins over the run
  };
  const Case cases[] = {
      {"a login still waiting", R"([{"silent": true}])", 2},
      {"a failed login", R"([{"result_code": "202"}])", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.Clear();
    std::filesystem::remove_all(dir_.File("data"));
    Files::WriteText(dir_.File("device.json"), std::string(R"({"login": )") + c.login + "}");
    Files::WriteText(dir_.File("taps.txt"), "4.0 tap 640 280\n6.0 pause\n6.2 resume 5\n");
    HostOptions options = Run();
    options.seconds = 8;
    options.deviceScript = dir_.File("device.json");
    RunClient(options);
    EXPECT_EQ(log_.Count(engine::LogLevel::Log, "[ChannelSdk] Login"), c.logins);
    EXPECT_EQ(log_.Count(engine::LogLevel::Log, "==========> LoginManager.Instance.JumpToCheckUpdate()"), 0);
  }
}

// The client alone: no file server answers, so after the mirror's five tries (15 s of back-off on the wall
// clock, hence a run in real time) the launch stops at the retry box of the launch files, without ending the
// run early.
TEST_F(LaunchChainTest, NoServerEndsAtTheRetryBox) {
  HostOptions options = Run();
  options.fileServer = "http://127.0.0.1:1/";
  options.fixedDt = 0;
  options.seconds = 24;
  std::string dump = RunClient(options);
  EXPECT_TRUE(log_.Contains("[DownloadAndWriteToFile]"));
  EXPECT_NE(dump.find("text \"Failed to load the server list. Please try again!\""), std::string::npos) << dump;
  EXPECT_FALSE(log_.Contains("the frame starts"));
}

// Guards against a launch that waits for good on a server that accepts and then says nothing, or trickles:
// each request of the first launch file stalls and ends as a network error, the mirror's five tries run
// out and the retry box of the launch files is up. The limits are small and the back-off runs on frame
// time, so the run is short.
TEST_F(LaunchChainTest, StalledServerEndsAtTheRetryBox) {
  struct Case {
    const char* name;
    tools::Fault fault;
  };
  tools::Fault silent, trickle;
  silent.silent = true;
  trickle.trickleMs = 40;  // 25 bytes/s, under the limit's 100
  for (const Case& c : {Case{"silent", silent}, Case{"trickle", trickle}}) {
    log_.Clear();
    const int before = files_.RequestCount("/package.json");
    files_.SetFault("/package.json", c.fault);
    HostOptions options = Run();
    options.seconds = 30;
    options.wallClockFollowsFrames = true;
    options.transferLimits.connectTimeoutMs = 300;
    options.transferLimits.lowSpeedBytesPerSecond = 100;
    options.transferLimits.lowSpeedTimeMs = 300;
    std::string dump = RunClient(options);
    EXPECT_EQ(files_.RequestCount("/package.json") - before, 5) << c.name;
    EXPECT_TRUE(log_.Contains("[DownloadAndWriteToFile]The transfer stalled")) << c.name;
    EXPECT_NE(dump.find("text \"Failed to load the server list. Please try again!\""), std::string::npos)
        << c.name << "\n"
        << dump;
    EXPECT_FALSE(log_.Contains("FindGroup:Url[")) << c.name;
    files_.ClearFaults();
    std::filesystem::remove_all(dir_.File("data"));
  }
}

}  // namespace
