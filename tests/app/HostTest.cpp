#include "app/Host.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "tests/support/SoundLevel.h"
#include "tests/support/TempDir.h"
#include "tools/fileserver/FileServer.h"

#include <fmt/format.h>
#include <regex>
#include <sstream>
#include <gtest/gtest.h>
#include <sndfile.h>

namespace {

struct ParseCase {
  std::vector<std::string> args;
  bool runs;
  int exitCode;
};

TEST(HostTest, ParsesItsOptions) {
  const ParseCase cases[] = {
      {{"--frames", "120", "--fixed-dt", "0.0166667"}, true, 0},
      {{"--seconds", "2.5", "--data", "/tmp/x", "--log-level", "warning"}, true, 0},
      {{"--audio-out", "/tmp/x.wav"}, true, 0},
      {{"--audio-out"}, false, 2},
      {{"--screenshot", "/tmp/x.png"}, true, 0},
      {{"--screenshot"}, false, 2},
      {{"--help"}, false, 0},
      {{"--frames"}, false, 2},
      {{"--frames", "-1"}, false, 2},
      {{"--fixed-dt", "0"}, false, 2},
      {{"--fixed-dt", "abc"}, false, 2},
      {{"--log-level", "loud"}, false, 2},
      {{"--bogus", "1"}, false, 2},
  };
  for (const ParseCase& c : cases) {
    int exitCode = -1;
    auto options = ParseHostOptions(c.args, exitCode);
    EXPECT_EQ(options.has_value(), c.runs) << c.args[0];
    if (!c.runs) {
      EXPECT_EQ(exitCode, c.exitCode) << c.args[0];
    }
  }
}

// The sample operator tree (content/operator) on a loopback file server, for the packed start's launch.
class OperatorServer {
 public:
  OperatorServer() : server_("content/operator") { EXPECT_TRUE(server_.Start()); }
  std::string Url() const { return server_.BaseUrl(); }

 private:
  tools::FileServer server_;
};

// A packed run of `frames` fixed 1/60 s steps after the launch has started the frame (the logo's and the
// connect step's seconds), with its data in `data` and its launch files from `files`.
HostOptions FixedRun(const testing_support::TempDir& data, long long frames, const OperatorServer& files) {
  constexpr long long kLaunchFrames = 240;
  HostOptions options;
  options.frames = kLaunchFrames + frames;
  options.fixedDt = 1.0 / 60;
  options.dataDir = data.Path();
  options.fileServer = files.Url();
  return options;
}

// The client starts the frame, runs its frames and shuts down cleanly: every module closed, then the
// game manager destroyed.
TEST(HostTest, RunsAFixedNumberOfFramesAndShutsDownCleanly) {
  testing_support::TempDir data;
  OperatorServer files;
  engine::LogCapture log;
  engine::Logger::SetConsole(false);
  HostOptions options = FixedRun(data, 120, files);
  EXPECT_EQ(RunHost(options), 0);
  int created = log.Find("GameManager was created");
  int lastManager = log.Find("manager registered: DownloadManager");
  int firstClose = log.Find("PoolModule.Close()");
  int lastClose = log.Find("NormalScriptTimer.Close()");
  int destroyed = log.Find("~GameManager was destroyed");
  EXPECT_GE(created, 0);
  EXPECT_LT(created, lastManager);
  EXPECT_LT(lastManager, firstClose);
  EXPECT_LT(firstClose, lastClose);
  EXPECT_LT(lastClose, destroyed);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no manager for"), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// A run leaves no process-wide state behind: a second run in the same process starts the frame again,
// with no test reset in between.
TEST(HostTest, SecondRunInOneProcessStartsAgain) {
  testing_support::TempDir data;
  OperatorServer files;
  engine::Logger::SetConsole(false);
  for (int run = 0; run < 2; ++run) {
    engine::LogCapture log;
    EXPECT_EQ(RunHost(FixedRun(data, 10, files)), 0) << "run " << run;
    EXPECT_EQ(log.Count(engine::LogLevel::Log, "GameManager was created"), 1) << "run " << run;
  }
}

// Guards against a run whose sound cannot be checked afterwards: --audio-out holds exactly the run's
// frame time of sound, even on a machine without a sound device.
TEST(HostTest, AudioOutHoldsTheRunsSound) {
  testing_support::TempDir data;
  OperatorServer files;
  engine::LogCapture log;
  engine::Logger::SetConsole(false);
  HostOptions options = FixedRun(data, 90, files);
  options.audioOut = data.File("run.wav");
  EXPECT_EQ(RunHost(options), 0);
  SF_INFO info{};
  SNDFILE* file = sf_open(options.audioOut.c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr);
  sf_close(file);
  EXPECT_EQ(info.frames, options.frames * 44100 / 60);
  EXPECT_TRUE(testing_support::SoxRms(options.audioOut, 0, 1.5));
}

// Guards against a client that starts silent: the sample game starts the login music once the launch has
// started the scripts (after about two seconds), and the run's file is not silence where it plays (after its
// one-second fade-in).
TEST(HostTest, SampleGameMusicIsInTheAudioOut) {
  testing_support::TempDir data;
  OperatorServer files;
  engine::LogCapture log;
  engine::Logger::SetConsole(false);
  HostOptions options = FixedRun(data, 240, files);
  options.audioOut = data.File("run.wav");
  EXPECT_EQ(RunHost(options), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Can't play audio"), 0);
  auto rms = testing_support::SoxRms(options.audioOut, 4.5, 1.4);
  ASSERT_TRUE(rms);
  EXPECT_GT(*rms, 0.05);
}

// The development start runs the sample scripts in the frame's order: the entry file, Main, PreLoad, the
// game table and its OnInitOK, then the event manager.
TEST(HostTest, ContentStartRunsTheSampleScriptsInOrder) {
  testing_support::TempDir data;
  engine::LogCapture log;
  engine::Logger::SetConsole(false);
  int exitCode = -1;
  auto options = ParseHostOptions(
      {"--content", "content", "--frames", "60", "--fixed-dt", "0.0166667", "--data", data.Path()}, exitCode);
  ASSERT_TRUE(options.has_value());
  EXPECT_EQ(RunHost(*options), 0);
  int at = -1;
  for (const char* step :
       {"Main.lua: loaded", "Main: client constants", "PreLoad: loaded", "Base/Game_C: loaded", "Game.OnInitOK",
        "Game: name check true, chat 你是**",
        "Game: config table ui/LanguageType has 4 rows, the first Chinese; text HINT 1: Network error",
        "Base/EventManager: loaded", "Game: time point", "Game: half a second in"}) {
    int found = log.Find(step, at + 1);
    EXPECT_GT(found, at) << step;
    at = std::max(at, found);
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Log, "Game: time point"), 2);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace

#include "engine/assets/BundleWriter.h"
#include "tools/packer/ContentPacker.h"

namespace {

// The script lines of a run: what the sample scripts log as they start.
std::vector<std::string> ScriptStart(const HostOptions& options) {
  engine::LogCapture log;
  engine::Logger::SetConsole(false);
  EXPECT_EQ(RunHost(options), 0);
  std::vector<std::string> lines;
  for (const auto& line : log.Lines())
    for (const char* prefix : {"Main", "PreLoad", "Base/", "Game:", "Game."})
      if (line.text.rfind(prefix, 0) == 0) lines.push_back(line.text.substr(0, line.text.find(',')));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  return lines;
}

// The start both runs must log; the scripts start once per process, so each run is a test of its own.
const std::vector<std::string> kScriptStart = {"Main.lua: loaded",
                                               "Main: client constants GM_GAMECLIENT=false",
                                               "PreLoad: loaded",
                                               "Base/Game_C: loaded",
                                               "Game.OnInitOK: app DADez",
                                               "Game: name check true",
                                               "Game: config table ui/LanguageType has 4 rows",
                                               "Base/EventManager: loaded"};

// The packed runs take their launch files from a loopback server; the loose run has no launch chain.
HostOptions SampleRun(const testing_support::TempDir& dir, const OperatorServer& files) {
  HostOptions options;
  options.frames = 240;
  options.fileServer = files.Url();
  options.fixedDt = 1.0 / 60;
  options.dataDir = dir.File("data");
  return options;
}

// The packed bundles must give the scripts what the loose source tree gives them (next test).
TEST(HostTest, PackedContentStartsTheSampleScripts) {
  testing_support::TempDir dir;
  PackOptions pack;
  pack.content = "content";
  pack.out = dir.File("package");
  ASSERT_TRUE(PackContent(pack));
  OperatorServer files;
  HostOptions options = SampleRun(dir, files);
  options.packageDir = pack.out;
  std::vector<std::string> lines = ScriptStart(options);
  lines.resize(std::min(lines.size(), kScriptStart.size()));
  EXPECT_EQ(lines, kScriptStart);
}

// A start whose local client.json is the cache's (as every finished hot update leaves it) reads the cache's
// manifest too: without it the loader has none and no script ever runs.
TEST(HostTest, StartOnTheCachedClientJsonStartsTheSampleScripts) {
  testing_support::TempDir dir;
  PackOptions pack;
  pack.content = "content";
  pack.out = dir.File("package");
  ASSERT_TRUE(PackContent(pack));
  OperatorServer files;
  HostOptions options = SampleRun(dir, files);
  options.packageDir = pack.out;
  std::string cache = dir.File("data/dadez/assets/Android/");
  for (const char* file : {"Android", "files.txt", "files.md5"}) {
    auto bytes = engine::Files::ReadBytes(pack.out + "/Android/" + file);
    ASSERT_TRUE(bytes) << file;
    ASSERT_TRUE(engine::Files::WriteBytes(cache + file, bytes->data(), bytes->size()));
  }
  auto clientJson = engine::Files::ReadText("content/config/client/client.json");
  ASSERT_TRUE(clientJson);
  ASSERT_TRUE(engine::Files::WriteText(cache + "client.json", *clientJson));
  ASSERT_TRUE(engine::Files::WriteText(dir.File("data/prefs.json"), R"({"VersionCodeOrBuildNumber":"1"})"));
  std::vector<std::string> lines = ScriptStart(options);
  lines.resize(std::min(lines.size(), kScriptStart.size()));
  EXPECT_EQ(lines, kScriptStart);
}

// A client-config bundle whose index has a member of the wrong type is refused with a line; the client
// goes on with the default configuration instead of ending before its first frame.
TEST(HostTest, DamagedClientConfigBundleDoesNotEndTheClient) {
  testing_support::TempDir dir;
  PackOptions pack;
  pack.content = "content";
  pack.out = dir.File("package");
  ASSERT_TRUE(PackContent(pack));
  std::string index = R"({"name":"lua_config_client","scenes":1,"assets":[]})";
  auto damaged = engine::WriteZip({{"bundle.json", std::vector<uint8_t>(index.begin(), index.end())}});
  ASSERT_TRUE(damaged);
  ASSERT_TRUE(engine::Files::WriteBytes(pack.out + "/Android/lua_config_client", damaged->data(), damaged->size()));
  OperatorServer files;
  HostOptions options = SampleRun(dir, files);
  options.packageDir = pack.out;
  engine::LogCapture log;
  engine::Logger::SetConsole(false);
  RunHost(options);
  EXPECT_TRUE(log.Contains("lua_config_client is damaged: no usable index"));
  EXPECT_TRUE(log.Contains("<color=red>SPath lua_config_client.orvo3d can't find</color>"));
}

TEST(HostTest, LooseContentStartsTheSampleScripts) {
  testing_support::TempDir dir;
  OperatorServer files;
  HostOptions options = SampleRun(dir, files);
  options.contentDir = "content";
  options.looseScripts = true;
  std::vector<std::string> lines = ScriptStart(options);
  lines.resize(std::min(lines.size(), kScriptStart.size()));
  EXPECT_EQ(lines, kScriptStart);
}

}  // namespace

namespace {

// Four seconds of the loose sample content on fixed 1/60 s steps, with its data in `data`.
HostOptions SampleContentRun(const testing_support::TempDir& data) {
  HostOptions options;
  options.seconds = 4;
  options.fixedDt = 1.0 / 60;
  options.dataDir = data.Path();
  options.contentDir = "content";
  options.looseScripts = true;
  return options;
}

// The sample content opens its panel from a bundle at start; the input script's taps reach the panel
// module's OnClick through the UI event system and the panel behaviour. Its scripts also pool an actor.
TEST(HostTest, SamplePanelTakesTheScriptedTaps) {
  testing_support::TempDir data;
  engine::LogCapture log;
  engine::Logger::SetConsole(false);
  HostOptions options = SampleContentRun(data);
  options.inputScript = "content/input/sample-taps.txt";
  EXPECT_EQ(RunHost(options), 0);
  EXPECT_GE(log.Find("Game: panel UI_Sample_Panel is open"), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Log, "UI_Sample_Panel.OnClick: OkButton"), 2);
  // The sample's pooled actor: its pool made from its bundle, one spawned and given back.
  EXPECT_GE(log.Find("Game: pool Sample_Actor is ready"), 0);
  EXPECT_GE(log.Find("Game: actor spawned, in use true"), 0);
  EXPECT_GE(log.Find("Game: actor 0.5 s hurt, on its chest socket Bip01 Spine1"), 0);
  EXPECT_GE(log.Find("Game: actor given back, in use false"), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "unknown component type"), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

struct EdgePart {
  const char* name;
  float x, y;  // the bottom-left corner on the 1280 × 720 screen, in pixels; every part is 48 pixels square
};

// Guards the panel parts anchored to the screen's edges (they landed at the centre) and the tap on two
// overlapping panels of equal sorting (it reached the one opened first): --dump-ui shows the parts on the
// edges, and the tap on the overlap reaches the card of the panel opened later.
TEST(HostTest, SampleDumpShowsAnchoredPartsAndTheLaterPanelTakesTheTap) {
  testing_support::TempDir data;
  engine::LogCapture log;
  engine::Logger::SetConsole(false);
  HostOptions options = SampleContentRun(data);
  options.inputScript = "content/input/sample-taps.txt";
  options.dumpUi = true;
  testing::internal::CaptureStdout();
  int code = RunHost(options);
  std::string dump = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 0);
  const EdgePart parts[] = {{"EdgeTopLeft", 0, 672},      {"EdgeTopRight", 1232, 672}, {"EdgeBottomLeft", 0, 0},
                            {"EdgeBottomRight", 1232, 0}, {"EdgeBottom", 616, 0},      {"EdgeLeft", 0, 336}};
  for (const EdgePart& part : parts) {
    std::string line = std::string(part.name) + fmt::format(" [{:.1f}, {:.1f}, 48.0, 48.0] image", part.x, part.y);
    EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
  }
  EXPECT_GE(log.Find("Game: panels UI_Sample_Back_Panel and UI_Sample_Front_Panel are open"), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Log, "UI_Sample_Front_Panel.OnClick: Card"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Log, "UI_Sample_Back_Panel.OnClick"), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// Guards the chat sample: the input script's tap selects the field and its text and keys edit it
// (Backspace takes the code "[1]" whole, the scripts' filter drops "~"); --dump-ui shows the field's text and
// the chat line's laid-out text with its link reduced to the label.
TEST(HostTest, SampleChatFieldTakesTheScriptedTyping) {
  testing_support::TempDir data;
  engine::LogCapture log;
  engine::Logger::SetConsole(false);
  HostOptions options = SampleContentRun(data);
  options.inputScript = "content/input/sample-chat.txt";
  options.dumpUi = true;
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunHost(options), 0);
  std::string dump = testing::internal::GetCapturedStdout();
  EXPECT_GE(log.Find("Game: panel UI_Sample_Chat_Panel is open"), 0);
  const char* typed = "hi [2] <a href=shop>go</a>";
  EXPECT_NE(dump.find(fmt::format("image input \"{}\"", typed)), std::string::npos) << dump;
  EXPECT_NE(dump.find(fmt::format("text \"{}\" output \"hi [2] go\"", typed)), std::string::npos) << dump;
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// Guards the GM log view as a player meets it on the development start: the GM command typed into the
// sample chat panel opens the platform's log viewer, whose newest lines --dump-ui lists under "GUI" (and the
// screenshot draws); a tap on its "Close" label closes it.
TEST(HostTest, SampleGmCommandShowsTheLogUntilClosed) {
  struct Case {
    const char* name;
    const char* closeTap;  // appended to the sample's input
    bool shown;
  };
  const Case cases[] = {{"opened", "", true}, {"opened and closed", "4.0 tap 1220 695\n", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir data;
    engine::LogCapture log;
    engine::Logger::SetConsole(false);
    HostOptions options = SampleContentRun(data);
    options.seconds = 5;
    options.inputScript = data.File("input.txt");
    ASSERT_TRUE(engine::Files::WriteText(
        options.inputScript, engine::Files::ReadText("content/input/sample-log.txt").value_or("") + c.closeTap));
    options.dumpUi = true;
    options.screenshot = data.File("shot.png");
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunHost(options), 0);
    std::string dump = testing::internal::GetCapturedStdout();
    EXPECT_EQ(dump.find("  LogViewer label [1170.0, 10.0, 100.0, 30.0] size 18 colour (1.00, 1.00, 1.00, 1.00) "
                        "\"Close\"") != std::string::npos,
              c.shown)
        << dump;
    EXPECT_EQ(dump.find("LogViewer label [10.0, 10.0, 1150.0, 30.0] size 18") != std::string::npos, c.shown) << dump;
    EXPECT_TRUE(engine::Files::Exists(options.screenshot));
    EXPECT_FALSE(log.Contains("ShowLogForGM: no log viewer"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  }
}

}  // namespace

namespace {

// The sample scripts reach the frame through the facade and show the panel's toast, which hides itself
// after its animation; the UI dump lists the toast and the wait overlay's panel.
TEST(HostTest, SampleShowsAToastThroughTheFacade) {
  testing_support::TempDir data;
  engine::LogCapture log;
  engine::Logger::SetConsole(false);
  HostOptions options = SampleContentRun(data);
  options.dumpUi = true;
  options.screenshot = data.File("shot.png");
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunHost(options), 0);
  const std::string dump = testing::internal::GetCapturedStdout();
  EXPECT_GE(log.Find("Game: facade platform 2, system language English, launcher language English, server seconds "
                     "true, overlay true, UITools true"),
            0);
  EXPECT_EQ(log.Count(engine::LogLevel::Log, "UI_Sample_Panel: toast done"), 1);
  EXPECT_NE(dump.find("Toast (inactive)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("UI_NetConnecting_Panel (inactive)"), std::string::npos) << dump;
  // The last frame drawn as a picture of the screen's size.
  EXPECT_GT(engine::Files::ReadBytes(options.screenshot).value_or(std::vector<uint8_t>{}).size(), 1000u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// The sample scripts schedule a notification and share a screenshot through the device stand-ins: their
// calls are in the log, the push log and a 24-bit picture of the screen are in the data folder, and the
// registration's token reaches the scripts.
TEST(HostTest, SampleUsesThePushAndShareStandIns) {
  testing_support::TempDir data;
  engine::LogCapture log;
  engine::Logger::SetConsole(false);
  HostOptions options = SampleContentRun(data);
  options.seconds = 2;
  EXPECT_EQ(RunHost(options), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Log, "[PushSdk] VoskPushSetup"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Log, "[PushSdk] ShowNotifyDelay"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Log, "Game: push token received (18 characters, kind 1)"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Log, "[ShareSdk] menu at (100, 100): type 2"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Log, "Game: share screenshot written"), 1);
  EXPECT_NE(engine::Files::ReadText(data.File("push_log.txt")).value_or("").find("++Add one:uid:1,second:3600"),
            std::string::npos);
  const std::vector<uint8_t> png =
      engine::Files::ReadBytes(data.File("ScreenShot.png")).value_or(std::vector<uint8_t>{});
  ASSERT_GT(png.size(), 26u);
  EXPECT_EQ(png[25], 2) << "colour type: RGB without alpha";
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace

namespace {

// Guards the sample list of ten thousand entries scrolled by the input script: it comes to rest past its
// first lines, and the UI dump shows no more live rows than the window holds (6 lines of 1), each named
// after the template and its index.
TEST(HostTest, SampleListKeepsOnlyTheWindowLive) {
  testing_support::TempDir data;
  engine::LogCapture log;
  engine::Logger::SetConsole(false);
  HostOptions options = SampleContentRun(data);
  options.inputScript = "content/input/sample-list.txt";
  options.dumpUi = true;
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunHost(options), 0);
  const std::string dump = testing::internal::GetCapturedStdout();
  EXPECT_GE(log.Find("Game: panel UI_Sample_List_Panel is open"), 0);
  EXPECT_GE(log.Find("UI_Sample_List_Panel: at rest on line"), 0);
  EXPECT_EQ(log.Find("UI_Sample_List_Panel: at rest on line 0 "), -1);
  std::istringstream lines(dump);
  std::string line;
  int live = 0, first = -1;
  const std::regex row(R"(^\s+Item(\d+) \[)");
  for (std::smatch m; std::getline(lines, line);)
    if (std::regex_search(line, m, row) && line.find("(inactive)") == std::string::npos) {
      ++live;
      if (first < 0) first = std::stoi(m[1]);
    }
  EXPECT_GT(live, 0) << dump;
  EXPECT_LE(live, 6) << dump;
  EXPECT_GT(first, 0) << dump;
  // The content's left edge is the view's, as in the panel's description.
  std::smatch at;
  ASSERT_TRUE(std::regex_search(dump, at, std::regex(R"(ListView \[([-\d.]+),[^\n]*\n\s+Content \[([-\d.]+),)")))
      << dump;
  EXPECT_EQ(at[1].str(), at[2].str()) << dump;
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
