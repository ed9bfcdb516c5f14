#include "delivery/config/Client.h"
#include "engine/core/Log.h"
#include "services/FTPTool.h"
#include "services/ZipHelper.h"

#include <gtest/gtest.h>

namespace {

// A channel read before the SDK reports one must still locate the default group channel.
TEST(ClientTest, ChannelBeforeTheSdkReportsOne) {
  Client::SetChannelIdSource(nullptr);
  EXPECT_EQ(Client::SDKChannel(), 0);
  EXPECT_EQ(Client::Channel(), 50000);
  Client::SetChannelIdSource([] { return 17; });
  EXPECT_EQ(Client::SDKChannel(), 17);
  EXPECT_EQ(Client::Channel(), 50017);
  Client::SetChannelIdSource(nullptr);
}

// Column defaults differ from the record defaults; mixing them up gives a wrong game id or group.
TEST(ClientTest, MissingColumnsTakeColumnDefaults) {
  auto config = ReadClientJson(R"({"id":[1,2],"version":["1.2.3.4","2.0.0.0"],"urls":["a/","b/"]})", 2);
  ASSERT_TRUE(config);
  EXPECT_EQ(config->Version, "2.0.0.0");
  EXPECT_EQ(config->FileServerUrl, "b/");
  EXPECT_EQ(config->GameID, "");
  EXPECT_EQ(config->AnalyticsAppID, "");
  EXPECT_EQ(config->Sdkid, 0);
  EXPECT_EQ(config->LoadingGroupID, 1);
  EXPECT_EQ(config->LogoID, 0);
}

TEST(ClientTest, ReadsEveryColumnOfTheClientCodeRow) {
  auto config = ReadClientJson(R"({"id":[1],"version":["3.1.4"],"urls":["http://h/;http://m/"],
      "tdappid":["TD"],"sdkid":[12],"gameid":["g"],"loading_group_id":[4],"logo_id":[-1],"extra":[9]})",
                               1);
  ASSERT_TRUE(config);
  EXPECT_EQ(config->ToString(),
            "ver[3.1.4],url[http://h/;http://m/],tdappid[TD],sdkid[12],gameid[g],LoadingGroupID[4],LogoID[-1]");
}

// A text column holding a number is a configuration error: it reads as no text, never as a stray value.
TEST(ClientTest, NonTextCellReadsAsEmpty) {
  auto config = ReadClientJson(R"({"id":[1],"version":[5],"gameid":[null]})", 1);
  ASSERT_TRUE(config);
  EXPECT_EQ(config->Version, "");
  EXPECT_EQ(config->GameID, "");
}

// Files that give no result must leave the configuration unchanged, so the reader must say so.
TEST(ClientTest, UnusableTablesGiveNoResult) {
  struct Case {
    const char* text;
    int clientCode;
  } cases[] = {
      {"", 1},
      {"not json", 1},
      {R"([1,2])", 1},
      {R"({"version":["1.0.0"]})", 1},
      {R"({"id":[1],"version":["1.0.0"]})", 2},
      {R"({"id":7})", 1},
  };
  for (const Case& c : cases) EXPECT_FALSE(ReadClientJson(c.text, c.clientCode)) << c.text;
}

// The connection key is a deployment setting in client.json: a well-formed "net_key" replaces the built-in
// one; a missing one keeps it; one of the wrong length or not in hex is refused with an error that never
// shows the value, and the built-in key stays (a wrong key would make every server unreadable).
TEST(ClientTest, NetKeyColumn) {
  engine::Logger::SetConsole(false);
  const std::vector<uint8_t> builtIn = {'T', 'r', 'i', 'v', 'v', 'e', 't', 's'};
  struct Case {
    const char* cell;  // the JSON of the cell, or null for no column
    std::vector<uint8_t> key;
    bool refused;
  } cases[] = {
      {nullptr, builtIn, false},
      {R"("0011aaBBccDDeeff")", {0x00, 0x11, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff}, false},
      {R"("0011aabbccddee")", builtIn, true},
      {R"("0011aabbccddeeff00")", builtIn, true},
      {R"("0011aabbccddeefg")", builtIn, true},
      {R"("")", builtIn, true},
      {"1234", builtIn, true},
  };
  for (const Case& c : cases) {
    engine::LogCapture log;
    std::string text = R"({"id":[1],"version":["1"])";
    if (c.cell) text += std::string(R"(,"net_key":[)") + c.cell + "]";
    text += "}";
    auto config = ReadClientJson(text, 1);
    ASSERT_TRUE(config) << text;
    EXPECT_EQ(config->NetKey, c.key) << text;
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "\"net_key\" is not a key of 8 bytes"), c.refused ? 1 : 0) << text;
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "0011"), 0) << text;
    EXPECT_EQ(config->ToString().find("0011"), std::string::npos);
  }
}

// The string cipher's key material is a deployment setting too: the placeholders without the columns, the
// cells' texts with them, never in the record's text.
TEST(ClientTest, DesKeyColumns) {
  auto config = ReadClientJson(R"({"id":[1],"version":["1"]})", 1);
  ASSERT_TRUE(config);
  EXPECT_EQ(config->DesKey, ZipHelper::kDefaultKey);
  EXPECT_EQ(config->DesIV, ZipHelper::kDefaultIV);
  config = ReadClientJson(R"({"id":[1],"version":["1"],"des_key":["a2V5a2V5a2U="],"des_iv":["aXZpdml2aXY="]})", 1);
  ASSERT_TRUE(config);
  EXPECT_EQ(config->DesKey, "a2V5a2V5a2U=");
  EXPECT_EQ(config->DesIV, "aXZpdml2aXY=");
  EXPECT_EQ(config->ToString().find("a2V5"), std::string::npos);
}

// The FTP service account is a setting of the configuration: placeholders without the columns, the cells'
// texts with them, never in the record's text.
TEST(ClientTest, FtpAccountColumns) {
  auto config = ReadClientJson(R"({"id":[1],"version":["1"]})", 1);
  ASSERT_TRUE(config);
  EXPECT_EQ(config->FtpUser, FTPTool::kDefaultUser);
  EXPECT_EQ(config->FtpPassword, FTPTool::kDefaultPassword);
  config = ReadClientJson(R"({"id":[1],"version":["1"],"ftp_user":["svc"],"ftp_password":["Pw0rd!x#9q"]})", 1);
  ASSERT_TRUE(config);
  EXPECT_EQ(config->FtpUser, "svc");
  EXPECT_EQ(config->FtpPassword, "Pw0rd!x#9q");
  EXPECT_EQ(config->ToString().find("Pw0rd"), std::string::npos);
}

TEST(ClientTest, ServerChoiceLeavesTheRecordAlone) {
  Client::SetClientVersionAndFileServerUrl("1.2.3", "http://f/", "td", 3, "gid", 5, 2);
  std::string before = Client::m_ClientConfig.ToString();
  Client::Zone = 12;
  Client::ZoneName = "Spring";
  Client::LoginUrls = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"127.0.0.1:9000"});
  Client::GameUrls = Client::LoginUrls;
  EXPECT_EQ(Client::m_ClientConfig.ToString(), before);
  EXPECT_EQ(Client::sdkid(), 3);
  EXPECT_EQ(Client::LoadingGroupID(), 5);
}

// Several mirrors in one text are no address; the online check must use one of them.
TEST(ClientTest, CheckOnlineUrlUsesTheFirstMirror) {
  Client::SetBundleIdentifier("com.example.app");
  Client::SetClientVersionAndFileServerUrl("1", "http://a/;http://b/", "", 0, "", 1, 0);
  EXPECT_EQ(Client::CheckOnlineUrl(), "http://a/packages/com.example.app");
  Client::SetClientVersionAndFileServerUrl("1", "http://a/", "", 0, "", 1, 0);
  EXPECT_EQ(Client::CheckOnlineUrl(), "http://a/packages/com.example.app");
}

}  // namespace

#include "delivery/bind/ClientBind.h"
#include "engine/script/LuaState.h"

namespace {

// Scripts read every bound member and write only the settable ones.
TEST(ClientTest, ScriptMembers) {
  Client::SetChannelIdSource([] { return 3; });
  Client::SetClientVersionAndFileServerUrl("2.0.1", "http://f/", "td", 4, "g", 7, -1);
  Client::LoginUrls = nullptr;
  Client::ZoneName.clear();
  engine::LuaState lua;
  lua.Start();
  BindClient(lua.L());
  lua.DoString(R"(
    assert(Client.Version == "2.0.1" and Client.FileServerUrl == "http://f/" and Client.AnalyticsAppID == "td")
    assert(Client.sdkid == 4 and Client.GameID == "g" and Client.LoadingGroupID == 7 and Client.LogoID == -1)
    assert(Client.Channel == 50003 and Client.SDKChannel == 3)
    assert(Client.OnlineState == 1 and Client.LoginUrls == nil and Client.ZoneName == nil)
    Client.Version = "2.0.2"
    Client.OnlineState = 2
    Client.groupSuffix = 5
    Client.ChannelToLocateGroup = 50010
    Client.Zone = 9
    Client.ZoneName = "North"
    Client.LoginUrls = {"127.0.0.1:9001", "[::1]:9002"}
    Client.GameUrls = {"127.0.0.1:9100"}
    assert(Client.LoginUrls[2] == "[::1]:9002")
  )",
               "client");
  EXPECT_EQ(Client::Version(), "2.0.2");
  EXPECT_EQ(Client::OnlineState, 2);
  EXPECT_EQ(Client::groupSuffix, 5);
  EXPECT_EQ(Client::ChannelToLocateGroup, 50010);
  EXPECT_EQ(Client::Zone, 9);
  EXPECT_EQ(Client::ZoneName, "North");
  ASSERT_TRUE(Client::LoginUrls);
  EXPECT_EQ(Client::LoginUrls->size(), 2u);
  ASSERT_TRUE(Client::GameUrls);
  EXPECT_EQ(Client::GameUrls->front(), "127.0.0.1:9100");
  Client::SetChannelIdSource(nullptr);
}

}  // namespace
