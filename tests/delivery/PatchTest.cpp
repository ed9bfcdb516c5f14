#include "tests/delivery/PatchFixture.h"
#include "tests/support/KillAtLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

namespace {

using delivery_test::PatchFixture;
using engine::Files;

// Guards the whole patch: version 2 arrives from the server with only its changed bundles, is committed,
// and a later start without any server runs version 2 from the cache.
TEST_F(PatchFixture, PatchesToVersionTwoThenRunsItOffline) {
  ASSERT_TRUE(Start(true));
  EXPECT_TRUE(ready_);
  EXPECT_EQ(Requests("lua_base"), 1);
  EXPECT_EQ(Requests("leaf"), 1);
  EXPECT_EQ(Requests("fresh"), 1);
  EXPECT_EQ(Requests("ui_a"), 0) << "unchanged bundles stay in the package";
  EXPECT_EQ(Requests("Android"), 1);
  EXPECT_EQ(Script(), "Game = {v = 2}");
  EXPECT_EQ(BundleText("leaf", "leaf.txt"), "leaf v2");
  EXPECT_EQ(Client::Version(), kV2);
  EXPECT_FALSE(Files::Exists(Cache("AndroidNew")));
  EXPECT_FALSE(Files::Exists(Cache("AndroidBack")));
  EXPECT_FALSE(Files::Exists(Cache("client.jsonNew")));
  EXPECT_FALSE(Files::Exists(Cache("CommitMark")));

  server_.Stop();
  Restart();
  ASSERT_TRUE(Start(false));
  EXPECT_EQ(update_->ClientVersionType(), ResourceUpdateModule::ClientVersionNewType::DPathNew);
  EXPECT_EQ(Client::Version(), kV2);
  EXPECT_EQ(Script(), "Game = {v = 2}");
  EXPECT_EQ(BundleText("leaf", "leaf.txt"), "leaf v2");
  EXPECT_EQ(BundleText("fresh", "fresh.txt"), "fresh");
  EXPECT_EQ(BundleText("common", "common.txt"), "common") << "the package still serves what did not change";
}

}  // namespace

namespace {

using delivery_test::PatchFixture;
using engine::Files;

// Guards the download queue against every way the server can hand over bad bytes or none: each fault is
// retried at once (six requests), then the box asks; nothing of the bad bytes ever reaches the bundle's
// name, the verify list or a commit; once the server is mended, OK finishes the patch. A server that says
// nothing or trickles is such a fault too: the request's stall limit (small here) ends it.
TEST_F(PatchFixture, ServerFaultsAreRetriedThenAskedAndNeverVerified) {
  struct Case {
    const char* name;
    tools::Fault fault;
    bool replaceFile;  // the served file is another of a different size
  };
  tools::Fault notFound, cut, drop, wrong, silent, trickle;
  notFound.status = 404;
  cut.cutAfter = 10;
  drop.drop = true;
  wrong.wrongBytes = true;
  silent.silent = true;
  trickle.trickleMs = 40;  // 25 bytes/s, under the limit's 100
  const Case cases[] = {{"404", notFound, false},      {"truncate", cut, false}, {"drop", drop, false},
                        {"wrong bytes", wrong, false}, {"wrong size", {}, true}, {"silent", silent, false},
                        {"trickle", trickle, false}};
  engine::WebSettings limits;
  limits.limits.connectTimeoutMs = 300;
  limits.limits.lowSpeedBytesPerSecond = 100;
  limits.limits.lowSpeedTimeMs = 150;
  const std::string leaf = served_.File("g/Android/leaf");
  const auto good = *Files::ReadBytes(leaf);
  const std::string goodDigest = engine::Hash128::Md5(good.data(), good.size()).ToString();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Files::DeleteRecursive(dir_.File("data"));
    Restart();
    web_ = std::make_unique<engine::WebClient>(E(), limits);
    int before = Requests("leaf");
    if (c.replaceFile) ASSERT_TRUE(Files::WriteText(leaf, "another file altogether"));
    else server_.SetFault("/g/Android/leaf", c.fault);
    update_ = E().CreateObject("ResourceUpdateModule")->AddComponent<delivery_test::UpdateModuleAtRest>();
    update_->ReadLocalVersinFile();
    update_->CheckIsSPathAB();
    update_->SetUrl(PatchUrl());
    update_->TryDownloadClientVersionFile();
    ASSERT_TRUE(PumpUntil([&] { return update_->isClientFileDown(); }));
    BundleLoadManager::GetInst()->ABLoadMgrInit([this] { ready_ = true; });
    ASSERT_TRUE(PumpUntil([] { return BoxText() == "Can't update, try again please?"; }));
    EXPECT_EQ(Requests("leaf") - before, 6);
    EXPECT_FALSE(Files::Exists(Cache("leaf"))) << "no bad or partial file under the bundle's name";
    EXPECT_EQ(Files::ReadText(Cache("files_verify.txt")).value_or("").find("leaf|"), std::string::npos);
    EXPECT_FALSE(BundleLoadManager::IsBundleInitOk());
    EXPECT_FALSE(Files::Exists(Cache("CommitMark")));
    EXPECT_FALSE(Files::Exists(Cache("client.json")));
    EXPECT_TRUE(log_.Contains("[AssetBundleLoad]"));

    PressOk();
    ASSERT_TRUE(PumpUntil([] { return BoxText() == "Can't update, try again please?"; }));
    EXPECT_EQ(Requests("leaf") - before, 6 + 5) << "each OK buys five more requests";

    server_.ClearFaults();
    Files::WriteBytes(leaf, good.data(), good.size());
    PressOk();
    ASSERT_TRUE(PumpUntil([] { return BundleLoadManager::IsBundleInitOk(); }));
    EXPECT_EQ(Client::Version(), kV2);
    EXPECT_EQ(BundleText("leaf", "leaf.txt"), "leaf v2");
    EXPECT_NE(Files::ReadText(Cache("files_verify.txt"))
                  .value_or("")
                  .find("leaf|" + std::to_string(good.size()) + "|" + goodDigest),
              std::string::npos);
  }
}

// Every line of the cache's verify list names a file whose size and digest are the line's.
void ExpectVerifyListTrue(const std::string& when) {
  SCOPED_TRACE(when);
  const std::string folder = ResourceUpdateModule::DPath_Url_WithPlatformNameWithBackSlant();
  auto text = Files::ReadText(folder + "files_verify.txt");
  ASSERT_TRUE(text);
  int lines = 0;
  std::istringstream in(*text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    ++lines;
    std::string name = line.substr(0, line.find('|'));
    auto bytes = Files::ReadBytes(folder + name);
    ASSERT_TRUE(bytes) << line;
    EXPECT_EQ(line, name + "|" + std::to_string(bytes->size()) + "|" +
                        engine::Hash128::Md5(bytes->data(), bytes->size()).ToString());
  }
  EXPECT_GT(lines, 0);
}

// Guards the verify list in zip mode: the first-run unzip lists every file it writes, the manifest bundle
// and both file lists among them, and a patch replaces those three (the lists when it fetches them, the
// manifest at its commit) as well as the changed bundles; every line must still be true afterwards.
TEST_F(PatchFixture, ZipModeVerifyListStaysTrueThroughAPatch) {
  Files::DeleteRecursive(dir_.File("pkg"));
  Pack(true);
  update_ = E().CreateObject("ResourceUpdateModule")->AddComponent<delivery_test::UpdateModuleAtRest>();
  update_->CheckLocalBundleVersion();
  update_->ReadLocalVersinFile();
  ASSERT_FALSE(update_->CheckIsSPathAB());
  ASSERT_TRUE(update_->CheckIsFirstRun());
  update_->StartRoutine(update_->UnZipAllFilesToDPath());
  ASSERT_TRUE(PumpUntil([&] { return update_->UnZipABFilesOk(); }));
  update_->ReadDPathVersinFile();
  ASSERT_EQ(update_->ClientVersionType(), ResourceUpdateModule::ClientVersionNewType::DPathNew);
  ASSERT_TRUE(update_->LoadDPathABManifestFile());
  update_->ReadFileTxtVerify();
  ExpectVerifyListTrue("after the unzip");
  for (const char* name : {"Android|", "files.txt|", "files.md5|"})
    EXPECT_NE(Files::ReadText(Cache("files_verify.txt")).value_or("").find(name), std::string::npos) << name;

  update_->SetUrl(PatchUrl());
  update_->TryDownloadClientVersionFile();
  ASSERT_TRUE(PumpUntil([&] { return update_->isClientFileDown(); }));
  BundleLoadManager::GetInst()->ABLoadMgrInit([this] { ready_ = true; });
  ASSERT_TRUE(PumpUntil([] { return BundleLoadManager::IsBundleInitOk(); }));
  EXPECT_EQ(Client::Version(), kV2);
  EXPECT_EQ(Script(), "Game = {v = 2}");
  EXPECT_EQ(Requests("lua_base"), 1);
  ExpectVerifyListTrue("after the patch");
}

// Guards against a slow server being taken for a failed one: a late answer is waited for, not retried.
TEST_F(PatchFixture, SlowServerIsWaitedFor) {
  tools::Fault slow;
  slow.delayMs = 400;
  server_.SetFault("/g/Android/leaf", slow);
  ASSERT_TRUE(Start(true));
  EXPECT_EQ(Requests("leaf"), 1);
  EXPECT_EQ(BoxText(), "");
  EXPECT_EQ(BundleText("leaf", "leaf.txt"), "leaf v2");
}

}  // namespace

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using delivery_test::PatchFixture;
using engine::Files;

// Ends the process with SIGKILL in its `stopAt`-th frame, so a kill also lands between the frames of a step
// that logs nothing (the unzip's quota of entries a frame).
class KillAtFrame : public engine::Component {
 public:
  int stopAt = 0;

 protected:
  void Update() override {
    if (++seen_ == stopAt) ::kill(::getpid(), SIGKILL);
  }

 private:
  int seen_ = 0;
};

class PatchKillTest : public PatchFixture {
 protected:
  struct Version {
    std::string script, leaf;
  };

  // Runs the start with the server in a child process killed at its `stopAt`-th log line (or frame); false when
  // it ran to its end.
  bool RunKilledAt(int stopAt, bool atFrame = false) {
    Restart();
    pid_t child = ::fork();
    if (child == 0) {
      std::optional<testing_support::KillAtLine> byLine;
      if (atFrame) E().CreateObject("Killer")->AddComponent<KillAtFrame>()->stopAt = stopAt;
      else byLine.emplace(stopAt);
      StartWithServer();
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }
  virtual bool StartWithServer() { return Start(true); }

  // The start after the kill, without a server: it must run one version whole. Counts what it ran.
  void ExpectOneWholeVersion(int stopAt) {
    SCOPED_TRACE("killed at line " + std::to_string(stopAt));
    server_.Stop();
    Restart();
    ASSERT_TRUE(Start(false));
    auto it = versions_.find(Client::Version());
    ASSERT_NE(it, versions_.end()) << Client::Version();
    ++ran_[it->first];
    EXPECT_EQ(Script(), it->second.script);
    EXPECT_EQ(BundleText("leaf", "leaf.txt"), it->second.leaf);
    EXPECT_EQ(BundleText("common", "common.txt"), "common");
    ASSERT_TRUE(server_.Start());
  }

  // The cache patched to version 2 and kept aside as "data_v2"; version 3 (a script, a dependency's text and
  // the client configuration changed again) packed as its patch into the served folder `folder`.
  void PatchToTwoThenPackThree(const std::string& folder) {
    ASSERT_TRUE(Start(true));
    ASSERT_EQ(Client::Version(), kV2);
    namespace fs = std::filesystem;
    fs::copy(dir_.File("data"), dir_.File("data_v2"), fs::copy_options::recursive);
    fs::copy(dir_.File("src2"), dir_.File("src3"), fs::copy_options::recursive);
    Files::WriteText(dir_.File("src3/lua/Base/Game_C.lua"), "Game = {v = 3}");
    Files::WriteText(dir_.File("src3/bundles/leaf/leaf.txt"), "leaf v3");
    Files::WriteText(dir_.File("src3/config/client/client.json"),
                     R"({"id":[1],"version":["1.2.5.0"],"urls":["http://127.0.0.1:8000/"]})");
    PackOptions patch;
    patch.content = dir_.File("src3");
    patch.base = dir_.File("src2");
    patch.out = served_.File(folder);
    ASSERT_TRUE(PackContent(patch));
  }
  // The cache as it was after the patch to version 2.
  void RestoreVersionTwoCache() {
    namespace fs = std::filesystem;
    Files::DeleteRecursive(dir_.File("data"));
    fs::copy(dir_.File("data_v2"), dir_.File("data"), fs::copy_options::recursive);
  }

  // Once the patch has begun to replace cached files, the package's version is the whole one left.
  std::map<std::string, Version> versions_ = {
      {kV1, {"Game = {}", "leaf"}}, {kV2, {"Game = {v = 2}", "leaf v2"}}, {kV3, {"Game = {v = 3}", "leaf v3"}}};
  std::map<std::string, int> ran_;
  static constexpr const char* kV3 = "1.2.5.0";
};

// Guards the patch and its commit against a kill at any step. The cache holds version 2 (patched and
// committed); a helper process runs the patch to version 3 and is killed at each of its log lines in turn
// (every saved file, every finished bundle, every commit step). After each kill the next start runs one
// version whole (the cached one, the package's, or the new one), and a full re-run then reaches version 3.
TEST_F(PatchKillTest, AKillAtAnyStepLeavesOneWholeVersion) {
  PatchToTwoThenPackThree("g");
  int stopAt = 1;
  for (; stopAt < 200; ++stopAt) {
    RestoreVersionTwoCache();
    if (!RunKilledAt(stopAt)) break;
    ExpectOneWholeVersion(stopAt);
    Restart();
    ASSERT_TRUE(Start(true)) << "re-run after a kill at line " << stopAt;
    EXPECT_EQ(Client::Version(), kV3);
    EXPECT_EQ(Script(), "Game = {v = 3}");
    if (HasFailure()) break;
  }
  EXPECT_GT(stopAt, 10) << "the patch logs a line at each step";
  EXPECT_LT(stopAt, 200) << "the patch ran to its end once no kill came";
  EXPECT_GT(ran_[kV1], 0) << "kills before the commit fall back to the package's version";
  EXPECT_GT(ran_[kV3], 0) << "kills inside the commit are finished at the next start";
}

// Guards the verify list against a killed patch. A patch writes a bundle's new bytes over the old file; a
// verify line of the old bytes that outlives them vouches for the new ones whenever the sizes match, so a
// later check takes the new file for the old. The cache holds version 2; a helper process patches to
// version 3 and is killed at each of its log lines in turn; then the server serves version 2 again (a
// rollback), and the patch back must run version 2 whole: no script or text of version 3 left over.
TEST_F(PatchKillTest, AKilledPatchThatTheServerRollsBackRunsTheOlderVersionWhole) {
  PatchToTwoThenPackThree("g3");
  int stopAt = 1;
  for (; stopAt < 200; ++stopAt) {
    RestoreVersionTwoCache();
    patchFolder_ = "g3";
    if (!RunKilledAt(stopAt)) break;
    patchFolder_ = "g";
    SCOPED_TRACE("killed at line " + std::to_string(stopAt));
    Restart();
    ASSERT_TRUE(Start(true));
    EXPECT_EQ(Client::Version(), kV2);
    EXPECT_EQ(Script(), "Game = {v = 2}");
    EXPECT_EQ(BundleText("leaf", "leaf.txt"), "leaf v2");
    if (HasFailure()) break;
  }
  EXPECT_GT(stopAt, 10) << "the patch logs a line at each step";
  EXPECT_LT(stopAt, 200) << "the patch ran to its end once no kill came";
}

// A zip-mode package: version 1 packed as zips, version 2 served as its patch.
class ZipModeKillTest : public PatchKillTest {
 protected:
  void SetUp() override {
    PatchKillTest::SetUp();
    // Enough entries for the unzip to take several frames.
    for (int i = 0; i < 60; ++i) Write("bundles/extra_" + std::to_string(i) + "/extra.txt", "extra");
    Files::DeleteRecursive(dir_.File("pkg"));
    Pack(true);
  }
  // The launch's zip-mode steps up to the bundle start-up, as a new process makes them: the preferences as
  // the disk holds them, the first-run unzip when the first-run test asks for it.
  bool ZipStart(bool withServer) {
    relaunch_.reset();
    relaunch_ = std::make_unique<engine::Storage>(dir_.File("data"), dir_.File("pkg"), dir_.File("device"),
                                                  [this](int fd) { return diskSync_(fd); });
    update_ = E().CreateObject("ResourceUpdateModule")->AddComponent<delivery_test::UpdateModuleAtRest>();
    update_->CheckLocalBundleVersion();
    update_->ReadLocalVersinFile();
    if (update_->CheckIsSPathAB()) return false;
    update_->PreloadLocalManifest();
    if (update_->CheckIsFirstRun()) {
      update_->StartRoutine(update_->UnZipAllFilesToDPath());
      if (!PumpUntil([&] { return update_->UnZipABFilesOk(); })) return false;
      update_->ReadDPathVersinFile();
      update_->LoadDPathABManifestFile();
    }
    update_->ReadFileTxtVerify();
    return StartUp(withServer);
  }
  bool StartWithServer() override { return ZipStart(true); }
  void TearDown() override {
    PatchKillTest::TearDown();
    relaunch_.reset();
  }

  std::unique_ptr<engine::Storage> relaunch_;  // the relaunch's own, over the same folders
};

// Guards the zip-mode first run and its patch against a kill at any step. A helper process makes the first
// start of a fresh install (the unzip into the cache, then the patch to version 2) and is killed at each of its
// log lines in turn, then at each of its frames (the unzip logs nothing while it writes). After each kill the
// next start reaches version 2 whole, with a verify list true for every file it names.
TEST_F(ZipModeKillTest, AKilledFirstRunOrPatchLeavesOneWholeVersion) {
  for (bool atFrame : {false, true}) {
    SCOPED_TRACE(atFrame ? "kills by frame" : "kills by log line");
    int stopAt = 1;
    for (; stopAt < 400; ++stopAt) {
      Restart();
      Files::DeleteRecursive(dir_.File("data"));
      Files::DeleteRecursive(dir_.File("device"));
      if (!RunKilledAt(stopAt, atFrame)) break;
      SCOPED_TRACE("killed at " + std::to_string(stopAt));
      Restart();
      ASSERT_TRUE(ZipStart(true));
      EXPECT_EQ(Client::Version(), kV2);
      EXPECT_EQ(Script(), "Game = {v = 2}");
      EXPECT_EQ(BundleText("leaf", "leaf.txt"), "leaf v2");
      EXPECT_EQ(BundleText("common", "common.txt"), "common");
      EXPECT_EQ(BundleText("extra_59", "extra.txt"), "extra");
      ExpectVerifyListTrue("after the patch");
      if (HasFailure()) break;
    }
    EXPECT_GT(stopAt, 10) << "the first run has a kill point at each step";
    EXPECT_LT(stopAt, 400) << "the first run ran to its end once no kill came";
  }
}

}  // namespace
