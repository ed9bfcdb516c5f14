#include "delivery/launch/LaunchManager.h"

#include "delivery/config/Client.h"
#include "delivery/config/NoticeConfig.h"
#include "delivery/config/ServerListConfig.h"
#include "engine/device/Browser.h"
#include "engine/web/WebClient.h"
#include "frame/Util.h"
#include "services/DebugConfig.h"
#include "tests/delivery/DeliveryFixture.h"
#include "tools/fileserver/FileServer.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using delivery_test::DeliveryFixture;
using engine::Files;
using Way = LaunchManager::Way;

const char* kServerList = R"({"id":1,"name":"n","version_min":"1.0.5","version_max":"1.2.0","servers":[
  {"id":1,"name":"Loopback","state":1,"urls_login":["127.0.0.1:9000"],"urls_game":["127.0.0.1:9000"]}]})";

// The launch configuration fetched from a loopback file server that serves an operator tree of group "g".
class LaunchManagerTest : public DeliveryFixture {
 protected:
  void SetUp() override {
    InstallMessageBox();
    m_ = E().CreateObject("ResourceUpdate")->AddComponent<delivery_test::UpdateModuleAtRest>();
    Serve("package.json", R"([{"id":0,"packages":["com.dadez.trivvets"]}])");
    Serve("group.json", R"([{"id":1,"version":"1.2","group":"g","channels":[{"id":50000,"urls":["store://t"]}]}])");
    Serve("g/server_list.json", kServerList);
    Serve("g/notice.json", "[]");
    Serve("g/debug.json", R"({"config_type":"x_ios_sp_y"})");
    ASSERT_TRUE(server_.Start());
    SetClient("1.1.0.0", server_.BaseUrl());
  }
  void TearDown() override {
    DeliveryFixture::TearDown();
    web_.reset();
  }
  static void SetClient(const std::string& version, const std::string& urls) {
    Client::SetClientVersionAndFileServerUrl(version, urls, "", 0, "t", 1, 0);
  }
  void Serve(const std::string& name, const std::string& text) { Files::WriteText(served_.File(name), text); }
  // Runs frames until the routine ended or a box waits (for at most 40 s of wall time).
  void Pump(const std::shared_ptr<bool>& done) {
    for (int i = 0; i < 800 && !*done && BoxText().empty(); ++i) {
      web_->Poll(web_->RunningCount() ? 20 : 0);
      wall_.Advance(std::chrono::milliseconds(web_->RunningCount() ? 0 : 100));
      Step();
    }
  }
  std::shared_ptr<bool> Run(engine::Routine routine) {
    auto done = std::make_shared<bool>(false);
    auto wrap = [](engine::Routine inner, std::shared_ptr<bool> flag) -> engine::Routine {
      co_await std::move(inner);
      *flag = true;
    };
    m_->StartRoutine(wrap(std::move(routine), done));
    Pump(done);
    return done;
  }
  std::shared_ptr<bool> Connect() { return Run(LaunchManager::Instance().Connect()); }
  // After the player's OK: the routine goes on.
  void PressOkAndPump(const std::shared_ptr<bool>& done) {
    PressOk();
    Pump(done);
  }

  testing_support::TempDir served_;
  tools::FileServer server_{served_.Path()};
  std::unique_ptr<engine::WebClient> web_ = std::make_unique<engine::WebClient>(E());
  ResourceUpdateModule* m_ = nullptr;
};

// Guards the whole fetch: all five files land in the data folder and are loaded, the group is located by
// version and channel plus sub-channel, and a second fetch replaces what the first loaded.
TEST_F(LaunchManagerTest, FetchSavesAndLoadsTheFiveFiles) {
  auto done = Connect();
  ASSERT_TRUE(*done);
  LaunchManager& launch = LaunchManager::Instance();
  EXPECT_TRUE(launch.IsGetGroupOk);
  const std::string data = Lumbra::Util::DataPath();
  for (const char* file : {"package.json", "group.json", "g/server_list.json", "g/notice.json", "g/debug.json"})
    EXPECT_TRUE(Files::Exists(data + file)) << file;
  EXPECT_EQ(launch.DebugFilePath(), data + "g/debug.json");
  EXPECT_EQ(ServerListConfig::Instance().GetServerMaxVersoin(), "1.2.0");
  EXPECT_EQ(DebugConfig::Instance().GetConfigType(), "x_ios_sp_y");
  EXPECT_EQ(Client::ChannelToLocateGroup, 50000);
  EXPECT_TRUE(log_.Contains("FindGroup:Url[" + server_.BaseUrl() + "],Version[1.1.0.0],Channel[50000]"));

  Serve("package.json", "not json");
  EXPECT_TRUE(*Connect());
  EXPECT_FALSE(launch.IsGetGroupOk) << "a later fetch that fails clears the flag";
}

// Guards the fetch's failures: each shows the Part's box or only its error line, ends with the flag cleared,
// and the fetch goes on (after OK, or in a new fetch) once the server is fixed.
TEST_F(LaunchManagerTest, FailureTable) {
  struct Case {
    const char* what;
    const char* file;  // served as `broken`; "" = no file is broken
    const char* broken;
    const char* fault;    // a path whose requests all fail with 500; "" = none
    const char* box;      // the box shown, "" = none
    const char* logged;   // the error line
    bool retriesAfterOk;  // OK goes on in the same fetch
  };
  const Case cases[] = {
      {"no mirror answers", "", "", "/package.json", "Failed to load the server list. Please try again!",
       "[DownloadAndWriteToFile]", true},
      {"a group file fails on every try", "", "", "/g/notice.json", "Failed to load the server list. Please try again!",
       "[DownloadAndWriteToFile]", true},
      {"bad package.json", "package.json", "not json", "", "", "Failed to load package config!", false},
      {"bad group.json", "group.json", "[{\"id\":\"one\"}]", "", "", "Failed to load group config!", false},
      {"bad server_list.json", "g/server_list.json", "{\"id\":1}", "", "", "Failed to load serverlist config!", false},
      {"bad notice.json", "g/notice.json", "[\"x\"]", "", "", "Failed to load server notice list config!", false},
      {"bad debug.json", "g/debug.json", "{\"Res_loading_show_img_type\":\"x\"}", "", "",
       "Failed to load server debug config!", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log_.Clear();
    std::string good;
    if (*c.file) {
      good = *Files::ReadText(served_.File(c.file));
      Serve(c.file, c.broken);
    }
    tools::Fault fault;
    fault.status = 500;
    if (*c.fault) server_.SetFault(c.fault, fault);
    auto done = Connect();
    EXPECT_EQ(BoxText(), c.box);
    EXPECT_TRUE(log_.Contains(c.logged));
    if (*done) {
      EXPECT_FALSE(LaunchManager::Instance().IsGetGroupOk);
    }
    server_.ClearFaults();
    if (*c.file) Serve(c.file, good);
    if (c.retriesAfterOk) {
      EXPECT_FALSE(*done) << "the fetch waits for the player";
      PressOkAndPump(done);
    } else {
      EXPECT_TRUE(*done);
      done = Connect();
    }
    EXPECT_TRUE(*done);
    EXPECT_TRUE(LaunchManager::Instance().IsGetGroupOk);
    EXPECT_EQ(BoxText(), "");
  }
}

// Guards the network check and the group lookup: no network asks until there is one; a version or channel
// that no group serves shows text 101 with the three values and ends the fetch.
TEST_F(LaunchManagerTest, NoNetworkAndNoGroup) {
  E().App().internetReachability = engine::NetworkReachability::NotReachable;
  auto done = Connect();
  EXPECT_EQ(BoxText(), "No Internet connection! Please check your network settings.");
  EXPECT_EQ(server_.TotalRequests(), 0);
  PressOk();
  Steps(3);
  EXPECT_EQ(BoxText(), "No Internet connection! Please check your network settings.") << "tested again";
  E().App().internetReachability = engine::NetworkReachability::ViaLocalAreaNetwork;
  PressOkAndPump(done);
  EXPECT_TRUE(*done);
  EXPECT_TRUE(LaunchManager::Instance().IsGetGroupOk);

  SetClient("1.3.0.0", server_.BaseUrl());
  done = Connect();
  EXPECT_TRUE(*done);
  EXPECT_FALSE(LaunchManager::Instance().IsGetGroupOk);
  EXPECT_EQ(BoxText(), "The client version number does not match or the channel number is not found:\n Url[" +
                           server_.BaseUrl() + "]\nClient.version[1.3.0.0],Channel[50000]");
  EXPECT_TRUE(log_.Contains("Failed to location group! Url[" + server_.BaseUrl() + "],Client.version[1.3.0.0]"));
  EXPECT_THROW(LaunchManager::Instance().DebugFilePath(), std::runtime_error);
}

// Guards the mend: a server list whose version window does not read is a failed connect step with the retry
// box, never a store update; the fetch goes on once the server sends a readable window.
TEST_F(LaunchManagerTest, UnreadableVersionWindowAsksAndFetchesAgain) {
  Serve("g/server_list.json", R"({"id":1,"name":"n","version_min":"1.x.5","version_max":"1.2.0","servers":[]})");
  auto done = Connect();
  EXPECT_FALSE(*done);
  EXPECT_EQ(BoxText(), "Failed to load the server list. Please try again!");
  Serve("g/server_list.json", kServerList);
  PressOkAndPump(done);
  EXPECT_TRUE(*done);
  EXPECT_TRUE(LaunchManager::Instance().IsGetGroupOk);

  // A client version that does not compare: the decision asks too and asks for a new connect step.
  SetClient("1.one.0", server_.BaseUrl());
  done = Run(LaunchManager::Instance().Download());
  EXPECT_EQ(BoxText(), "Failed to load the server list. Please try again!");
  PressOkAndPump(done);
  EXPECT_TRUE(*done);
  EXPECT_TRUE(LaunchManager::Instance().NeedsReconnect());
  EXPECT_FALSE(log_.Contains("version decision: store update"));
}

// Guards the version decision against the window [1.0.5, 1.2.0], for clients and mini clients.
TEST_F(LaunchManagerTest, VersionDecision) {
  ASSERT_TRUE(*Connect());
  struct Case {
    const char* version;
    Way way;
    Way mini;
  };
  const Case cases[] = {
      {"1.2.1", Way::StoreUpdate, Way::StoreUpdate}, {"1.2.0", Way::FileCheck, Way::Patch},
      {"1.2.0.9", Way::FileCheck, Way::Patch},       {"1.1.0", Way::Patch, Way::Patch},
      {"1.0.4", Way::StoreUpdate, Way::Patch},       {"1.0.5", Way::Patch, Way::Patch},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LaunchManager::DecideWay(c.version, false), c.way) << c.version;
    EXPECT_EQ(LaunchManager::DecideWay(c.version, true), c.mini) << c.version << " (mini)";
  }
  EXPECT_EQ(LaunchManager::DecideWay("1.a.0", false), std::nullopt);
  EXPECT_EQ(LaunchManager::Instance().StoreUrl(), "store://t");
}

// Guards the patch base: the server list's patch_url as it is, else the (first) mirror + group + "/assets".
TEST_F(LaunchManagerTest, PatchBase) {
  ASSERT_TRUE(*Connect());
  const GroupConfig::Group& group = *LaunchManager::Instance().LocatedGroup();
  LaunchManager::Instance().SetPatchDownloadUrl(group);
  EXPECT_EQ(m_->Url(), server_.BaseUrl() + "g/assets");
  SetClient("1.1.0.0", "http://a/;http://b/");
  LaunchManager::Instance().SetPatchDownloadUrl(group);
  EXPECT_EQ(m_->Url(), "http://a/g/assets");
  SetClient("1.1.0.0", server_.BaseUrl());
  // A patch_url that is no web address (the device's files among them) is refused when the list is read;
  // the patch then comes from the default place.
  struct Case {
    const char* patchUrl;
    const char* base;  // "" the default
    bool refused;
  };
  const Case cases[] = {{"http://p/x", "http://p/x", false},
                        {"HTTPS://p/y", "HTTPS://p/y", false},
                        {"", "", false},
                        {"file:///sdcard/p", "", true},
                        {"/sdcard/p", "", true},
                        {"ftp://p/x", "", true}};
  for (const Case& c : cases) {
    log_.Clear();
    Serve("g/server_list.json", fmt::format(R"({{"id":1,"name":"n","version_min":"1.0.5","version_max":"1.2.0",
                                               "patch_url":"{}","servers":[]}})",
                                            c.patchUrl));
    ASSERT_TRUE(*Connect());
    EXPECT_TRUE(LaunchManager::Instance().IsGetGroupOk) << c.patchUrl;
    LaunchManager::Instance().SetPatchDownloadUrl(*LaunchManager::Instance().LocatedGroup());
    EXPECT_EQ(m_->Url(), *c.base ? c.base : server_.BaseUrl() + "g/assets") << c.patchUrl;
    EXPECT_EQ(log_.Contains("refused a patch_url that is no http or https address"), c.refused) << c.patchUrl;
  }
}

// Guards the store update's address from group.json: the force-update notice's button opens a web or a store
// address, never one of another scheme.
TEST_F(LaunchManagerTest, StoreUpdateOpensOnlyWebAndStoreAddresses) {
  Serve("g/notice.json", R"([{"type": 4, "show": 1, "messagebox": 1, "stringconst": 1, "content": "Update"}])");
  struct Case {
    const char* url;
    bool opened;
  };
  const Case cases[] = {{"market://details?id=com.dadez.trivvets", true},
                        {"https://store.example/trivvets", true},
                        {"file:///data/data/com.dadez.trivvets/files/prefs.json", false},
                        {"javascript:alert(1)", false}};
  SetClient("1.2.1.0", server_.BaseUrl());
  for (const Case& c : cases) {
    engine::Browser::Reset();
    Serve("group.json",
          fmt::format(R"([{{"id":1,"version":"1.2","group":"g","channels":[{{"id":50000,"urls":["{}"]}}]}}])", c.url));
    ASSERT_TRUE(*Connect());
    Run(LaunchManager::Instance().Download());
    ASSERT_EQ(BoxText(), "Update") << c.url;
    PressOk();
    EXPECT_EQ(engine::Browser::Opened(), c.opened ? std::vector<std::string>{c.url} : std::vector<std::string>{})
        << c.url;
  }
}

// Guards the online check: 404 is state 2, any other answer state 1, an address without "http" gives up at
// once without calling back.
TEST_F(LaunchManagerTest, OnlineCheck) {
  int calls = 0;
  auto count = [&calls] { ++calls; };
  Client::OnlineState = 0;
  EXPECT_TRUE(*Run(LaunchManager::CheckAppState(count)));
  EXPECT_EQ(Client::OnlineState, 2) << "no package page: 404";
  Serve("packages/com.dadez.trivvets", "here");
  EXPECT_TRUE(*Run(LaunchManager::CheckAppState(count)));
  EXPECT_EQ(Client::OnlineState, 1);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(log_.Contains("[CheckAppState responseCode:]200"));

  SetClient("1.1.0.0", "ftp://nowhere/");
  Client::OnlineState = 0;
  EXPECT_TRUE(*Run(LaunchManager::CheckAppState(count)));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Client::OnlineState, 0);
  EXPECT_TRUE(log_.Contains("[CheckAppState Error:url is invalid ]ftp://nowhere/packages/com.dadez.trivvets"));
}

}  // namespace
