#include "engine/storage/Files.h"
#include "engine/storage/Preferences.h"
#include "tests/support/SoundMachine.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include <thread>

namespace {

using engine::Files;
namespace fs = std::filesystem;

constexpr const char* kSaved = R"({"Saved":"yes"})";

struct RunCase {
  const char* name;
  std::vector<std::string> args;  // after --data <the case's folder>
  std::function<void(const std::string& data, const testing_support::TempDir& dir)> damage;
  int exitCode;
  const char* line;                                   // in the log, or on stderr for a refused flag
  std::function<void(const std::string& data)> kept;  // what the player saved is still there
};

// The device's stores of a data folder.
std::string Stores(const std::string& data) { return data + ".device"; }

// Where the preferences are after a run: moved to the device's stores by a start, still in the data folder
// (as an older version kept them) when the run ended before its storage was made.
void SavedPrefsStay(const std::string& data) {
  const bool moved = Files::Exists(Stores(data) + "/prefs.json");
  EXPECT_NE(moved, Files::Exists(data + "/prefs.json")) << "in one place";
  EXPECT_EQ(engine::Preferences((moved ? Stores(data) : data) + "/prefs.json").GetString("Saved"), "yes");
}

using Environment = std::vector<std::pair<std::string, std::string>>;

// This process's environment with `changes` (name and value; an empty value unsets the name), as
// "NAME=value" entries.
std::vector<std::string> EnvironmentWith(const Environment& changes) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    bool changed = false;
    for (const auto& [n, v] : changes) changed = changed || n == name;
    if (!changed) out.push_back(entry);
  }
  for (const auto& [name, value] : changes)
    if (!value.empty()) out.push_back(name + "=" + value);
  return out;
}

// Starts the client with `args` and the environment changed by `env`, its output (log and usage text)
// going to `out`; the child's pid.
pid_t Start(const std::vector<std::string>& args, const std::string& out, const Environment& env = {}) {
  std::vector<std::string> entries = EnvironmentWith(env);
  std::vector<char*> envp;
  for (std::string& e : entries) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char*> argv{const_cast<char*>(TRIVVETS_BINARY)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    FILE* f = std::freopen(out.c_str(), "w", stdout);
    if (!f || dup2(fileno(stdout), STDERR_FILENO) < 0) _exit(127);
    execve(TRIVVETS_BINARY, argv.data(), envp.data());
    _exit(127);
  }
  return pid;
}

// The exit code of a finished child; -1 for one a signal ended, -3 for one still running after a minute
// (a hang: it is killed).
int Wait(pid_t pid) {
  int status = 0;
  for (int i = 0; i < 6000; ++i) {
    pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (ended < 0) return -2;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -3;
}

// Guards against runs that abort, hang, lose the player's data or exit 0 on a failure: damaged data
// folders and bad flags each end with their log line and the right exit code, and what the player saved
// before is still there afterwards.
TEST(HostFailureTest, DamagedDataAndBadFlagsEndCleanly) {
  const std::vector<std::string> run = {"--frames", "30", "--fixed-dt", "0.0166667"};
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = run;
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  };
  const RunCase cases[] = {
      {"prefs.json is a folder", run,
       [](const std::string& data, auto&) {
         Files::Delete(data + "/prefs.json");
         Files::CreateDirectories(data + "/prefs.json/inner");
       },
       0, "prefs.json cannot be read",
       [](const std::string& data) { EXPECT_TRUE(Files::IsDirectory(Stores(data) + "/prefs.json/inner")); }},
      {"prefs.json is cut short", run,
       [](const std::string& data, auto&) { Files::WriteText(data + "/prefs.json", R"({"Saved":"ye)"); }, 0,
       "is corrupt; kept as",
       [](const std::string& data) {
         EXPECT_EQ(Files::ReadText(Stores(data) + "/prefs.json.corrupt"), R"({"Saved":"ye)");
       }},
      {"prefs.json nests deeply", run,
       [](const std::string& data, auto&) {
         Files::WriteText(data + "/prefs.json",
                          R"({"Saved":"yes","deep":)" + std::string(100000, '[') + std::string(100000, ']') + "}");
       },
       0, "the value of \"deep\" is corrupt and ignored", SavedPrefsStay},
      {"trivvets.log is a folder", run,
       [](const std::string& data, auto&) { Files::CreateDirectories(data + "/trivvets.log"); }, 0,
       "cannot write the log file", SavedPrefsStay},
      {"the data folder is a file", run,
       [](const std::string& data, auto&) {
         Files::DeleteRecursive(data);
         Files::WriteText(data, "not a folder");
       },
       1, "cannot create the data folder",
       [](const std::string& data) { EXPECT_EQ(Files::ReadText(data), "not a folder"); }},
      {"the content folder is missing", with({"--content", "/nonexistent/content"}), nullptr, 1,
       "the content folder /nonexistent/content cannot be served", SavedPrefsStay},
      {"the package is missing", with({"--package", "/nonexistent/package"}), nullptr, 1,
       "the package folder /nonexistent/package does not exist", SavedPrefsStay},
      {"the entry script does not load", with({"--content", "@broken"}),
       [](const std::string&, const testing_support::TempDir& dir) {
         fs::copy("content", dir.File("broken"), fs::copy_options::recursive);
         Files::AppendText(dir.File("broken/lua/Main.lua"), "\nthis is not a script (\n");
       },
       1, "the scripts failed to start", SavedPrefsStay},
      {"--input names a folder", with({"--input", "@"}), nullptr, 1, "input script", SavedPrefsStay},
      {"--fixed-dt inf", {"--fixed-dt", "inf"}, nullptr, 2, "--fixed-dt takes", SavedPrefsStay},
      {"--fixed-dt nan", {"--fixed-dt", "nan"}, nullptr, 2, "--fixed-dt takes", SavedPrefsStay},
      {"--fixed-dt 1e300", {"--fixed-dt", "1e300"}, nullptr, 2, "--fixed-dt takes", SavedPrefsStay},
      {"--fixed-dt 2", {"--fixed-dt", "2"}, nullptr, 2, "--fixed-dt takes", SavedPrefsStay},
      {"--fixed-dt -0.5", {"--fixed-dt", "-0.5"}, nullptr, 2, "--fixed-dt takes", SavedPrefsStay},
      {"--seconds nan", {"--seconds", "nan"}, nullptr, 2, "--seconds takes", SavedPrefsStay},
      {"--seconds inf", {"--seconds", "inf"}, nullptr, 2, "--seconds takes", SavedPrefsStay},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    std::string data = dir.File("data");
    ASSERT_TRUE(Files::WriteText(data + "/prefs.json", kSaved));
    if (c.damage) c.damage(data, dir);
    // "@name" stands for a path inside the case's folder ("@" for the folder itself).
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
      if (a.starts_with("@")) a = a == "@" ? dir.Path() : dir.File(a.substr(1));
    args.insert(args.begin(), {"--data", data});

    std::string out = dir.File("out.txt");
    EXPECT_EQ(Wait(Start(args, out)), c.exitCode);
    std::string text = Files::ReadText(out).value_or("");
    EXPECT_NE(text.find(c.line), std::string::npos) << text;
    c.kept(data);
  }
}

// Guards against settings that scripts set living only in memory until a clean exit: a value a script
// sets is in the preferences file while the client runs on, and a SIGKILL then leaves it there, whole.
TEST(HostFailureTest, ASettingAScriptSetSurvivesAKill) {
  testing_support::TempDir dir;
  fs::copy("content", dir.File("setting"), fs::copy_options::recursive);
  ASSERT_TRUE(
      Files::AppendText(dir.File("setting/lua/Main.lua"), "\nPlayerPrefsX.Set('SetByScript', 'kept after a kill')\n"));
  const std::string prefs = dir.File("data.device/prefs.json");
  pid_t pid =
      Start({"--data", dir.File("data"), "--content", dir.File("setting"), "--seconds", "120"}, dir.File("out.txt"));
  ASSERT_GT(pid, 0);
  auto saved = [&] { return engine::Preferences(prefs).GetString("SetByScript"); };
  for (int i = 0; i < 600 && saved().empty() && waitpid(pid, nullptr, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(saved(), "\"kept after a kill\"") << Files::ReadText(dir.File("out.txt")).value_or("");
}

// Guards against a run that cannot be stopped: a frame that never ends (here a script that loops for
// ever) ignores the first signal's request, so the second must end the process at once.
TEST(HostFailureTest, SecondSignalEndsTheProcessAtOnce) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the thread sanitizer holds signals back until the process calls into it, which a script "
                  "loop never does";
#endif
  testing_support::TempDir dir;
  fs::copy("content", dir.File("looping"), fs::copy_options::recursive);
  ASSERT_TRUE(Files::WriteText(dir.File("looping/lua/Main.lua"), "print('looping now') while true do end\n"));
  pid_t pid = Start({"--data", dir.File("data"), "--content", dir.File("looping")}, dir.File("out.txt"));
  ASSERT_GT(pid, 0);
  // A failed assertion must not leave the looping client behind.
  struct Reaper {
    pid_t pid;
    ~Reaper() {
      if (waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    }
  } reaper{pid};
  auto running = [&] { return waitpid(pid, nullptr, WNOHANG) == 0; };
  // Wait (bounded) until the script has started its loop.
  auto looping = [&] {
    return Files::ReadText(dir.File("out.txt")).value_or("").find("looping now") != std::string::npos;
  };
  for (int i = 0; i < 600 && !looping(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(looping());
  ASSERT_TRUE(running());
  kill(pid, SIGTERM);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(running()) << "the looping frame never finishes, so the first signal only asks";
  kill(pid, SIGTERM);
  int status = 0;
  pid_t ended = 0;
  for (int i = 0; i < 200 && (ended = waitpid(pid, &status, WNOHANG)) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(ended, pid) << "the second signal did not end the process";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
}

// Guards what a start prints of the sound libraries, as a run on a real clock meets it: without a sound
// device only the client's one warning (no "ALSA lib" or "AL lib" lines); with a device that exists and
// fails to open, the libraries' own errors stay, with the client's warning after them.
TEST(HostFailureTest, SoundLibrariesSpeakOnlyWhenADeviceFails) {
  using testing_support::SoundMachine;
  struct Case {
    const char* name;
    SoundMachine::Alsa alsa;
    const char* drivers;  // OpenAL's backends (ALSOFT_DRIVERS); "" for its own choice
    bool libraryErrors;
    const char* warning;
  };
  const Case cases[] = {
      {"no sound device", SoundMachine::Alsa::NoDevice, "", false,
       "[Audio] no sound device found: sound plays silently"},
      // ALSA's device opens, but the mixer is told to use a backend without a device.
      {"a device that fails", SoundMachine::Alsa::Null, "oss", true,
       "[Audio] the sound device cannot be opened: sound plays silently"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundMachine machine(c.alsa);
    machine.Set("ALSOFT_DRIVERS", c.drivers);
    testing_support::TempDir dir;
    std::string out = dir.File("out.txt");
    // A real clock: a run on a fixed step mixes headless and asks for no device.
    EXPECT_EQ(Wait(Start({"--data", dir.File("data"), "--content", "content", "--frames", "3"}, out, machine.Vars())),
              0);
    std::string text = Files::ReadText(out).value_or("");
    EXPECT_EQ(text.find("ALSA lib") != std::string::npos || text.find("AL lib") != std::string::npos, c.libraryErrors)
        << text;
    EXPECT_NE(text.find(c.warning), std::string::npos) << text;
    int warnings = 0;
    for (size_t at = text.find("sound plays silently"); at != std::string::npos;
         at = text.find("sound plays silently", at + 1))
      ++warnings;
    EXPECT_EQ(warnings, 1) << "one warning per start\n" << text;
  }
}

}  // namespace
