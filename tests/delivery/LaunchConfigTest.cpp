/*
 * These tests write small JSON texts to temporary files, load them through the package, group and
 * server list readers, and check both whether a load is accepted and what the lookups then answer.
 * Package and group readers are local objects, while the server list is one shared instance, so
 * its tests load their own text before asking it anything. The last test chains the three readers
 * over the sample files: the package id gives a channel, version and channel give a group, and the
 * group's folder gives the path of the server list.
 */
#include "delivery/DeliveryConst.h"
#include "delivery/config/Client.h"
#include "delivery/config/GroupConfig.h"
#include "delivery/config/PackageConfig.h"
#include "delivery/config/ServerListConfig.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class LaunchConfigTest : public ::testing::Test {
 protected:
  LaunchConfigTest() { engine::Logger::SetConsole(false); }
  // Each call takes a new number, so the texts of one test land in f1.json, f2.json and so on, and
  // a later load cannot read an earlier text by mistake.
  std::string Write(const std::string& text) {
    std::string path = dir_.File("f" + std::to_string(++files_) + ".json");
    engine::Files::WriteText(path, text);
    return path;
  }

  testing_support::TempDir dir_;
  engine::LogCapture log_;
  int files_ = 0;
};

// One row of the package and group tables: `name` labels a failure and `loads` is the result
// expected from `Load`. The pointers refer to string literals; the server list table has its own
// row type because it joins its JSON from pieces.
struct LoadCase {
  const char* name;
  const char* json;
  bool loads;
};

// Guards against bad package lists that load, or good ones refused for members the reader should ignore.
TEST_F(LaunchConfigTest, PackageConfigLoadRules) {
  // The rows separate members that must be right (`id`, `packages`) from those that may vary: a
  // numeric name or an unknown member does not stop a load. The id 4294967296 is 2^32, which cut
  // down to 32 bits would become a plausible 0, so the reader has to check the range before it
  // narrows the value.
  const LoadCase cases[] = {
      {"good", R"([{"id":3,"name":"a","packages":["p1","p2"]},{"id":4,"packages":["p1"]}])", true},
      {"empty", "[]", true},
      {"unknown members", R"([{"id":1,"packages":[],"extra":{"x":1}}])", true},
      {"name as number", R"([{"id":1,"name":12,"packages":[]}])", true},
      {"not an array", R"({"id":1,"packages":[]})", false},
      {"element not an object", "[1]", false},
      {"packages missing", R"([{"id":1}])", false},
      {"id missing", R"([{"packages":[]}])", false},
      {"id as string", R"([{"id":"3","packages":[]}])", false},
      {"id as fraction", R"([{"id":3.5,"packages":[]}])", false},
      {"id too large", R"([{"id":4294967296,"packages":[]}])", false},
      {"package not a string", R"([{"id":1,"packages":["a",2]}])", false},
      {"packages not an array", R"([{"id":1,"packages":"a"}])", false},
      {"not JSON", "[{", false},
  };
  for (const LoadCase& c : cases) {
    // A new object for each row keeps groups loaded by one row from affecting the next.
    PackageConfig config;
    EXPECT_EQ(config.Load(Write(c.json)), c.loads) << c.name;
  }
  PackageConfig missing;
  EXPECT_FALSE(missing.Load(dir_.File("none.json")));
  // The count covers the whole table and the absent file, so it shows that refusals are logged,
  // not that each single row logged one.
  EXPECT_GT(log_.Count(engine::LogLevel::Error, "[PackageConfig]"), 0);
}

// Guards against the package lookup matching loosely, or picking a later group than the first.
TEST_F(LaunchConfigTest, PackageLookup) {
  PackageConfig config;
  // "p1" stands twice in group 3 and again in group 4, so the answer 3 shows that the first group
  // in file order wins; "p3" is only in group 4 and shows that the search goes on past the first
  // group.
  ASSERT_TRUE(config.Load(Write(R"([{"id":3,"packages":["p1","p2","p1"]},{"id":4,"packages":["p1","p3"]}])")));
  EXPECT_EQ(config.FindPackage("p1")->id, 3);
  EXPECT_EQ(config.FindPackage("p3")->id, 4);
  // "P1" would be found by a lookup that ignores case, and "p" by one that matches prefixes.
  EXPECT_EQ(config.FindPackage("P1"), nullptr);
  EXPECT_EQ(config.FindPackage("p"), nullptr);
  EXPECT_EQ(config.FindPackage("x"), nullptr);

  // A failing element ends the load; the groups before it stay.
  EXPECT_FALSE(config.Load(Write(R"([{"id":7,"packages":["a"]},"bad",{"id":8,"packages":["b"]}])")));
  ASSERT_NE(config.FindPackage("a"), nullptr);
  EXPECT_EQ(config.FindPackage("p1"), nullptr) << "a load replaces the old list";
  EXPECT_EQ(config.FindPackage("b"), nullptr);
  EXPECT_FALSE(config.Load(dir_.File("none.json")));
  EXPECT_EQ(config.FindPackage("a"), nullptr) << "a file that does not read still replaces the list";
}

// Guards against bad group lists that load, and against a folder name that could leave its folder.
TEST_F(LaunchConfigTest, GroupConfigLoadRules) {
  // The group name becomes a folder in a path, as the sample test below shows, so the rows pin
  // down its form. "g_1-a.b" passes, which means a dot is allowed inside a name, yet ".." alone is
  // refused, as are slashes, spaces and question marks. A missing version or group still loads.
  const LoadCase cases[] = {
      {"good", R"([{"id":1,"name":"n","version":"1.2","group":"g_1-a.b","channels":[{"id":50000,"urls":["u"]}]}])",
       true},
      {"version as number", R"([{"id":1,"version":1.4,"channels":[]}])", true},
      {"no version, no group", R"([{"id":1,"channels":[]}])", true},
      {"unknown members", R"([{"id":1,"channels":[{"id":2,"urls":[],"x":1}],"y":[]}])", true},
      {"not an array", R"({"id":1})", false},
      {"element not an object", R"([[1]])", false},
      {"channels missing", R"([{"id":1}])", false},
      {"channels not an array", R"([{"id":1,"channels":{}}])", false},
      {"channel not an object", R"([{"id":1,"channels":[5]}])", false},
      {"channel id missing", R"([{"id":1,"channels":[{"urls":[]}]}])", false},
      {"channel urls missing", R"([{"id":1,"channels":[{"id":2}]}])", false},
      {"channel url not a string", R"([{"id":1,"channels":[{"id":2,"urls":["u",3]}]}])", false},
      {"id as text", R"([{"id":"1","channels":[]}])", false},
      {"version as object", R"([{"id":1,"version":{},"channels":[]}])", false},
      {"folder with ..", R"([{"id":1,"group":"..","channels":[]}])", false},
      {"folder climbing", R"([{"id":1,"group":"a/../../etc","channels":[]}])", false},
      {"absolute folder", R"([{"id":1,"group":"/etc","channels":[]}])", false},
      {"folder with slash", R"([{"id":1,"group":"a/b","channels":[]}])", false},
      {"folder with space", R"([{"id":1,"group":"a b","channels":[]}])", false},
      {"folder with query", R"([{"id":1,"group":"a?x=1","channels":[]}])", false},
  };
  for (const LoadCase& c : cases) {
    GroupConfig config;
    EXPECT_EQ(config.Load(Write(c.json)), c.loads) << c.name;
  }
  EXPECT_GT(log_.Count(engine::LogLevel::Error, "refused"), 0);
}

// Guards against the lookup comparing more than two version parts, ignoring the channel, or preferring a
// later group of the file.
TEST_F(LaunchConfigTest, GroupLookupByVersionAndChannel) {
  GroupConfig config;
  // Group 2 lists channel 50000 twice to test which entry is kept, and group 4 has a version that
  // does not compare, which must not fail the load.
  ASSERT_TRUE(config.Load(Write(R"([
    {"id":1,"version":"1.2","group":"g1","channels":[{"id":50000,"urls":["a"]}]},
    {"id":2,"version":"1.4","group":"g2","channels":[{"id":50000,"urls":["b"]},{"id":50000,"urls":["c","d"]}]},
    {"id":3,"version":"1.4","group":"g3","channels":[{"id":50001,"urls":["e"]}]},
    {"id":4,"version":"1.x","group":"g4","channels":[{"id":50002,"urls":[]}]},
    {"id":5,"version":"2.0","group":"g5","channels":[{"id":50002,"urls":[]}]}
  ])")));
  struct Case {
    const char* version;
    int32_t channel;
    int expected;  // group id, 0 for none
  } cases[] = {
      {"1.2.0.5", 50000, 1}, {"1.3.0.1", 50000, 2}, {"1.5.0.0", 50000, 0}, {"1.4.9.9", 50000, 2},
      {"1.0", 50001, 3},     {"1.4.0.0", 50001, 3}, {"1.0.0.0", 49999, 0}, {"1.1.0.0", 50002, 5},
  };
  for (const Case& c : cases) {
    auto group = config.FindGroup(c.version, c.channel);
    EXPECT_EQ(group ? group->id : 0, c.expected) << c.version << " " << c.channel;
  }
  EXPECT_GT(log_.Count(engine::LogLevel::Warning, "group 4 skipped"), 0);

  auto second = config.FindGroup("1.3", 50000);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->group, "g2");
  EXPECT_EQ(second->channels.at(50000).urls, (std::vector<std::string>{"c", "d"}))
      << "a repeated channel keeps the later";
  EXPECT_TRUE(second->HasChannel(50000));
  // Channel 50001 exists in the file, but in group 3, so this shows that the question concerns one
  // group only.
  EXPECT_FALSE(second->HasChannel(50001));

  // An empty list is a valid file, so a successful load does not promise that a lookup finds a
  // group.
  GroupConfig empty;
  ASSERT_TRUE(empty.Load(Write("[]")));
  EXPECT_EQ(empty.FindGroup("1.0.0.0", 50000), nullptr);
}

// The rows carry the odd cases for the lookups: id 7 occurs twice, server 8 has a number as its
// name and server 9 has none. The unknown member "extra" must be ignored, and it also marks the
// place where a later test inserts a patch address.
const char* kServerList = R"({
  "id": 1, "name": "main", "version_min": "1.0.0", "version_max": "1.2.0", "extra": true,
  "servers": [
    {"id": 7, "name": "Seven", "state": 1, "urls_login": ["127.0.0.1:9000"], "urls_game": ["127.0.0.1:9001", "::1:9001"]},
    {"id": 8, "name": 88, "state": 4, "urls_login": [], "urls_game": []},
    {"id": 7, "name": "Second seven", "state": 5, "urls_login": [], "urls_game": []},
    {"id": 9, "state": 2, "urls_login": [], "urls_game": []}
  ]
})";

// Guards against a wrong version window: three parts compared, the bounds inclusive.
TEST_F(LaunchConfigTest, ServerListVersionWindow) {
  ServerListConfig& config = ServerListConfig::Instance();
  ASSERT_TRUE(config.Load(Write(kServerList)));
  struct Case {
    const char* version;
    bool inVersion, latest, newer;
  } cases[] = {
      {"1.2.0.7", true, true, false}, {"1.2.1.0", false, true, true},  {"0.9.9.9", false, false, false},
      {"1.0.0", true, false, false},  {"1.1.5.0", true, false, false}, {"1.2", true, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(config.InVersion(c.version), c.inVersion) << c.version;
    EXPECT_EQ(config.IsLatestVersion(c.version), c.latest) << c.version;
    EXPECT_EQ(config.ClientVersionNewThenServer(c.version), c.newer) << c.version;
  }
  EXPECT_FALSE(config.InVersion("1.a.0")) << "a version that cannot be compared is in no window";
  EXPECT_EQ(config.GetServerMinVersoin(), "1.0.0");
  EXPECT_EQ(config.GetServerMaxVersoin(), "1.2.0");
}

// Guards against wrong lookups by id and defaults for servers that are not listed.
TEST_F(LaunchConfigTest, ServerListLookups) {
  ServerListConfig& config = ServerListConfig::Instance();
  ASSERT_TRUE(config.Load(Write(kServerList)));
  ASSERT_NE(config.GetServerList(), nullptr);
  EXPECT_EQ(config.GetServerList()->size(), 4u);
  EXPECT_EQ(config.GetServerNameByID(7), "Seven") << "the first of two servers with one id";
  EXPECT_EQ(config.GetServerState(7), ServerListConfig::ServerState::NEW);
  EXPECT_EQ(config.GetServerNameByID(8), "88");
  EXPECT_EQ(config.GetServerState(8), ServerListConfig::ServerState::MAINTAIN);
  // A listed server without a name answers with an empty text, while an id that is not listed
  // answers "Error", so the two can be told apart.
  EXPECT_EQ(config.GetServerNameByID(9), "");
  EXPECT_EQ(config.GetServerNameByID(99), "Error");
  EXPECT_EQ(static_cast<int>(config.GetServerState(99)), 0);
  EXPECT_EQ(config.GetServerConfig(99), nullptr);
  EXPECT_EQ(*config.GetServerConfig(7)->urls_game, (std::vector<std::string>{"127.0.0.1:9001", "::1:9001"}));
  EXPECT_EQ(config.GetPatchServerUrl(), "");

  std::string withPatch = kServerList;
  // The 7 characters replaced are "extra" with its quotes. The text left behind, a colon and true,
  // then becomes the value of the new member "x", which keeps the JSON valid.
  withPatch.replace(withPatch.find("\"extra\""), 7, "\"patch_url\": \"http://127.0.0.1:8000/patch/\", \"x\"");
  ASSERT_TRUE(config.Load(Write(withPatch)));
  EXPECT_EQ(config.GetPatchServerUrl(), "http://127.0.0.1:8000/patch/");

  config.Clear();
  // After `Clear` the list is null rather than empty, so callers must test the pointer; the lookup
  // by id copes with that and gives its usual default.
  EXPECT_EQ(config.GetServerList(), nullptr);
  EXPECT_EQ(config.GetServerNameByID(7), "Error");
}

// Guards against bad server lists that load; a failure keeps what was filled before it.
TEST_F(LaunchConfigTest, ServerListLoadRules) {
  // `head` has no braces, so each row adds its own members before closing the object. The
  // top-level name must be a text and `version_max` may not be a number, although a server's name
  // and a group's version may be numbers. A bound that does not compare already fails the load.
  const std::string head = R"("id":1,"name":"n","version_min":"1.0.0","version_max":"1.2.0")";
  const std::string server = R"({"id":7,"state":1,"urls_login":[],"urls_game":[]})";
  struct Case {
    const char* name;
    std::string json;
    bool loads;
  } cases[] = {
      {"good", "{" + head + R"(,"servers":[)" + server + "]}", true},
      {"no servers", "{" + head + R"(,"servers":[]})", true},
      {"not an object", "[" + server + "]", false},
      {"servers missing", "{" + head + "}", false},
      {"servers not an array", "{" + head + R"(,"servers":{}})", false},
      {"server not an object", "{" + head + R"(,"servers":[1]})", false},
      {"name missing", R"({"id":1,"version_min":"1.0.0","version_max":"1.2.0","servers":[]})", false},
      {"name as number", R"({"id":1,"name":2,"version_min":"1.0.0","version_max":"1.2.0","servers":[]})", false},
      {"version_max as number", R"({"id":1,"name":"n","version_min":"1.0.0","version_max":1.2,"servers":[]})", false},
      {"bound not comparable", R"({"id":1,"name":"n","version_min":"1.a.0","version_max":"1.2.0","servers":[]})",
       false},
      {"patch_url as number", "{" + head + R"(,"patch_url":3,"servers":[]})", false},
      {"state as text", "{" + head + R"(,"servers":[{"id":7,"state":"1","urls_login":[],"urls_game":[]}]})", false},
      {"login not an array", "{" + head + R"(,"servers":[{"id":7,"state":1,"urls_login":"a","urls_game":[]}]})", false},
      {"game url not a string", "{" + head + R"(,"servers":[{"id":7,"state":1,"urls_login":[],"urls_game":[1]}]})",
       false},
      {"server id missing", "{" + head + R"(,"servers":[{"state":1,"urls_login":[],"urls_game":[]}]})", false},
  };
  // All rows load into the same instance, so each verdict must hold whatever the row before it
  // left there.
  ServerListConfig& config = ServerListConfig::Instance();
  for (const Case& c : cases) EXPECT_EQ(config.Load(Write(c.json)), c.loads) << c.name;
  EXPECT_FALSE(config.Load(dir_.File("none.json")));

  ASSERT_FALSE(config.Load(Write("{" + head + R"(,"servers":[)" + server + ",7]}")));
  // A list that is not null is therefore no proof of a good load: after a failure it can hold part
  // of the file, and only the result of `Load` tells.
  ASSERT_NE(config.GetServerList(), nullptr);
  EXPECT_EQ(config.GetServerList()->size(), 1u) << "the servers before the failure stay";
}

// Guards against sample operator files that do not lead the sample client to its group and servers.
TEST_F(LaunchConfigTest, SampleOperatorFilesLocateTheSampleGroup) {
  PackageConfig packages;
  // The path is relative, so the test has to run from the folder that contains `content`.
  ASSERT_TRUE(packages.Load("content/operator/package.json"));
  auto package = packages.FindPackage(DeliveryConst::kBundleIdentifier);
  ASSERT_NE(package, nullptr);
  GroupConfig groups;
  ASSERT_TRUE(groups.Load("content/operator/group.json"));
  const std::string version = ClientConfig().Version;
  // The channel is 50000 plus the package id, so a package with id 3 would look for channel 50003.
  // Changing an id in the package file therefore needs a matching channel in the group file.
  auto group = groups.FindGroup(version, 50000 + package->id);
  ASSERT_NE(group, nullptr);
  // A group may load without a folder name, so this is checked before the name is dereferenced to
  // build the next path.
  ASSERT_TRUE(group->group);
  ServerListConfig& servers = ServerListConfig::Instance();
  ASSERT_TRUE(servers.Load("content/operator/" + *group->group + "/server_list.json"));
  EXPECT_TRUE(servers.InVersion(version));
  EXPECT_FALSE(servers.GetServerList()->empty());
}

}  // namespace
