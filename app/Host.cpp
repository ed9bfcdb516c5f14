/*
 * Turns the command line into options and runs the game from start to clean end. RunHost checks
 * the folders, picks real or manual clocks, builds the engine with its device, sound and network
 * services, and starts either the packed or the development way. Its loop then feeds input, steps
 * the engine and saves preferences once per frame until a limit, a signal, a quit or a failure
 * ends it. The order of construction matters throughout: what is built later is destroyed first,
 * and the process state is reset after all engine objects are gone.
 */
#include "app/Host.h"

#include "app/DeliveryStart.h"
#include "app/DollWalkDemo.h"
#include "app/HostWiring.h"
#include "battle/BattleComponentTypes.h"
#include "maps/MapsComponentTypes.h"
#include "delivery/DeliveryComponentTypes.h"
#include "net/NetComponentTypes.h"
#include "engine/anim/AnimComponentTypes.h"
#include "engine/assets/ContentLayout.h"
#include "engine/audio/AudioSystem.h"
#include "engine/canvas/CanvasComponentTypes.h"
#include "engine/canvas/CanvasDump.h"
#include "engine/canvas/CanvasRenderer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/device/DesktopChannelSdk.h"
#include "engine/device/DeviceMessages.h"
#include "engine/device/DesktopPushSdk.h"
#include "engine/device/ShareSdk.h"
#include "engine/device/JavaBridge.h"
#include "engine/device/LogViewer.h"
#include "engine/input/AppBackground.h"
#include "engine/input/Input.h"
#include "engine/world/Navigation.h"
#include "engine/world/Triggers.h"
#include "engine/input/InputScript.h"
#include "engine/storage/Files.h"
#include "engine/storage/DiskSync.h"
#include "engine/storage/Storage.h"
#include "engine/web/WebClient.h"
#include "engine/world/WorldComponentTypes.h"
#include "frame/AppFacade.h"
#include "frame/FrameComponentTypes.h"
#include "frame/GameManager.h"
#include "frame/ManagerName.h"
#include "net/ResetNetState.h"
#include "scene/SceneComponentTypes.h"
#include "services/ConfigSource.h"
#include "services/FTPTool.h"
#include "services/SDKPushXG.h"
#include "services/ServicesComponentTypes.h"
#include "ui/UIComponentTypes.h"

#include <atomic>
#include <cmath>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

constexpr const char* kUsage =
    "usage: trivvets [options]\n"
    "  --frames N       stop after N frames\n"
    "  --seconds S      stop after S seconds of frame time\n"
    "  --fixed-dt S     step every frame by S seconds (0 < S <= 1), as fast as possible\n"
    "  --data DIR       persistent data folder (default: $XDG_DATA_HOME/trivvets); the device's preferences\n"
    "                   and credentials are kept beside it, in DIR.device\n"
    "  --content DIR    development start on a content source tree, served unpacked\n"
    "  --package DIR    the packed package to read the bundles from (default: the build's package/)\n"
    "  --log-level L    log, warning or error (default: log)\n"
    "  --input FILE     replay a file of timed taps, drags, keys, text, pauses and resumes\n"
    "                   (see engine/input/InputScript.h)\n"
    "  --dump-ui        print the UI tree with screen rectangles when the run ends\n"
    "  --ca-bundle FILE also trust the certificate authorities in FILE (PEM) for HTTPS\n"
    "  --audio-out FILE render the sound headless and write it to FILE (WAV)\n"
    "  --screenshot FILE draw the last frame's UI and write it to FILE (PNG)\n"
    "  --device FILE    play the channel SDK's answers from FILE (JSON; see engine/device/DesktopChannelSdk.h)\n"
    "  --file-server URLS  fetch the launch files from these mirrors (\";\"-separated) instead of client.json's\n"
    "  --help           this text\n";

constexpr double kMaxFixedDt = 1.0;  // longer steps would run ever more fixed steps per frame

// Set by the signal handler and read by the frame loop before each frame, hence atomic.
std::atomic<bool> g_stop{false};

// The first signal ends the run after its frame; the handlers then give way, so a second one ends the
// process at once even when a frame never finishes.
void OnSignal(int) {
  g_stop = true;
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}

// An empty variable counts as unset. With no XDG_DATA_HOME and a HOME of /home/u the result is
// /home/u/.local/share/trivvets; with neither it is a folder relative to the working directory.
std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/trivvets";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/trivvets";
  return "trivvets-data";
}

// The device's own stores (preferences, credentials) lie beside the data folder, out of the scripts' reach.
std::string DeviceStoresDirOf(std::string dataDir) {
  while (dataDir.size() > 1 && dataDir.back() == '/') dataDir.pop_back();
  // Trailing slashes are gone by now: "/tmp/run/" gives "/tmp/run.device", where keeping the slash
  // would give "/tmp/run/.device", inside the data folder.
  return dataDir + ".device";
}

// True if the whole text is one number. "12x" stops after 2 of 3 characters and is refused; empty
// or out-of-range text throws inside and is refused as well. The output may have been changed even
// when the result is false, so callers must look at the result first.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  try {
    size_t used = 0;
    if constexpr (std::is_same_v<T, double>) {
      out = std::stod(text, &used);
      if (!std::isfinite(out)) return false;  // inf and nan are no durations
    } else {
      // Whole numbers stop at a decimal point, so "1.5" leaves two characters unread and is
      // refused.
      out = std::stoll(text, &used);
    }
    return used == text.size();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// Without options the exit code says why: 0 after the help text, 2 after a mistake. On success the
// exit code is left untouched. Arguments are handled from left to right, and a repeated option
// overwrites the earlier value.
std::optional<HostOptions> ParseHostOptions(const std::vector<std::string>& args, int& exitCode) {
  HostOptions o;
  o.dataDir = DefaultDataDir();
  auto fail = [&](const std::string& why) -> std::optional<HostOptions> {
    std::fprintf(stderr, "trivvets: %s\n%s", why.c_str(), kUsage);
    exitCode = 2;
    return std::nullopt;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Help counts when the loop reaches it, so a bad option in front of it still fails with 2.
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      exitCode = 0;
      return std::nullopt;
    }
    if (a == "--dump-ui") {
      o.dumpUi = true;
      continue;
    }
    // The options that stand alone are dealt with above, so a last argument that gets here is
    // either unknown or lacks its value; the message names both.
    if (i + 1 >= args.size()) return fail("unknown option or missing value: " + a);
    // Moves the index on as well, so the value is not read as an option in the next round.
    const std::string& v = args[++i];
    if (a == "--frames") {
      // Zero is allowed and ends the run before its first frame. A negative count is refused
      // because RunHost reads it as no limit.
      if (!ParseNumber(v, o.frames) || o.frames < 0) return fail("--frames takes a whole number");
    } else if (a == "--seconds") {
      if (!ParseNumber(v, o.seconds) || o.seconds < 0) return fail("--seconds takes a number of seconds");
    } else if (a == "--fixed-dt") {
      // Zero is refused because RunHost takes a step above zero as the sign to use the manual
      // clock.
      if (!ParseNumber(v, o.fixedDt) || o.fixedDt <= 0 || o.fixedDt > kMaxFixedDt)
        return fail("--fixed-dt takes a number of seconds above 0 and at most 1");
    } else if (a == "--audio-out") {
      o.audioOut = v;
    } else if (a == "--screenshot") {
      o.screenshot = v;
    } else if (a == "--file-server") {
      o.fileServer = v;
    } else if (a == "--device") {
      o.deviceScript = v;
    } else if (a == "--input") {
      o.inputScript = v;
    } else if (a == "--ca-bundle") {
      o.caBundle = v;
    } else if (a == "--data") {
      o.dataDir = v;
    } else if (a == "--content") {
      o.contentDir = v;
      // This flag, not the folder's name, is what makes RunHost choose the development start.
      o.looseScripts = true;
    } else if (a == "--package") {
      o.packageDir = v;
    } else if (a == "--log-level") {
      engine::LogLevel level;
      // Parsed here just to refuse a bad word early; the options carry the text and RunHost parses
      // it again.
      if (!engine::Logger::ParseLevel(v, level)) return fail("--log-level takes log, warning or error");
      o.logLevel = v;
    } else {
      return fail("unknown option: " + a);
    }
  }
  return o;
}

// Has to run before a scene file is loaded, as scene files refer to components by their registered
// names.
void RegisterComponentTypes() {
  engine::RegisterWorldComponentTypes();
  engine::RegisterAnimComponentTypes();
  engine::RegisterCanvasComponentTypes();
  engine::RegisterDeviceComponentTypes();
  RegisterFrameComponentTypes();
  RegisterServicesComponentTypes();
  RegisterSceneComponentTypes();
  RegisterDollWalkDemo();
  RegisterBattleComponentTypes();
  RegisterMapsComponentTypes();
  RegisterUIComponentTypes();
  RegisterDeliveryComponentTypes();
  RegisterNetComponentTypes();
}

// Gives the process's exit code: 0 for a run that ended normally, 1 when it could not start, the
// scripts failed or the screenshot could not be written.
int RunHost(const HostOptions& options) {
  engine::LogLevel level = engine::LogLevel::Log;
  engine::Logger::ParseLevel(options.logLevel, level);
  engine::Logger::SetLevel(level);
  if (!engine::Files::CreateDirectories(options.dataDir)) {
    engine::LogError("cannot create the data folder {}", options.dataDir);
    return 1;
  }
  // Unlike a missing data folder, a log file that cannot be opened does not end the run.
  if (!engine::Logger::SetFile(options.dataDir + "/trivvets.log"))
    engine::LogError("cannot write the log file {}/trivvets.log", options.dataDir);
  // Closes the log file on the early returns below too.
  struct FileLogScope {
    ~FileLogScope() { engine::Logger::SetFile(""); }
  } fileLog;
  // The platform's log viewer keeps the run's lines from here on, for the scripts' GM view.
  engine::LogViewer logViewer;
  // A run without content to start from ends at once, with a failure CI and scripts can see.
  if (options.looseScripts) {
    if (!engine::ContentLayout::Scan(options.contentDir)) {
      engine::LogError("trivvets: the content folder {} cannot be served", options.contentDir);
      return 1;
    }
  } else if (!engine::Files::IsDirectory(options.packageDir)) {
    engine::LogError("trivvets: the package folder {} does not exist", options.packageDir);
    return 1;
  }
  // Set anew in each run, because OnSignal puts the default handlers back.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  engine::RealClock realClock;
  engine::ManualClock manualClock;
  bool fixed = options.fixedDt > 0;
  // Both clocks exist and the reference picks one. The cast gives the two arms of the choice a
  // common type.
  const engine::Clock& clock = fixed ? static_cast<const engine::Clock&>(manualClock) : realClock;
  engine::SystemWallClock systemWallClock;
  engine::ManualWallClock frameWallClock;
  // Otherwise a run with fixed steps still reads the system's date and time.
  const bool wallFollows = fixed && options.wallClockFollowsFrames;
  if (wallFollows) {
    // The date starts at the real time and offset; from there the loop moves it on by each frame's
    // step.
    frameWallClock.Set(systemWallClock.UtcNow());
    frameWallClock.SetOffset(systemWallClock.UtcOffset(systemWallClock.UtcNow()));
  }
  // The input script's trips to the background move it on by their time away.
  engine::ShiftedWallClock wallClock(wallFollows ? static_cast<const engine::WallClock&>(frameWallClock)
                                                 : systemWallClock);
  // Built outside the inner block, so it outlives the engine and everything that runs in it.
  engine::Storage storage(options.dataDir, options.packageDir, DeviceStoresDirOf(options.dataDir));
  engine::InputScript inputScript;
  if (!options.inputScript.empty()) {
    std::string error;
    // Loaded before the engine exists, so a bad script can return without anything to shut down.
    if (!inputScript.Load(options.inputScript, error)) {
      engine::LogError("input script {}: {}", options.inputScript, error);
      return 1;
    }
  }
  RegisterComponentTypes();
  int exitCode = 0;
  {
    // Built before the engine and so destroyed after it: engine objects can still reach the wiring
    // while they go down.
    HostWiring wiring(options);
    engine::Engine engine(clock, wallClock);
    // A run on the manual clock goes faster than real time: only a headless mix keeps its sound in step.
    engine::AudioOptions audioOptions;
    audioOptions.outFile = options.audioOut;
    audioOptions.headless = fixed;
    engine::AudioSystem audio(engine, audioOptions);
    engine::Input input(engine);
    engine::AppBackground background(engine, wallClock);
    // Agents walk, then triggers report, at the start of every frame.
    engine::Navigation navigation(engine);
    engine::TriggerReports triggers(engine);
    engine::WebSettings webSettings;
    webSettings.extraCaBundle = options.caBundle;
    // Web and FTP transfers share the same limits from the options.
    webSettings.limits = options.transferLimits;
    engine::FtpLimits ftpLimits;
    ftpLimits.transfer = options.transferLimits;
    FTPTool::SetLimits(ftpLimits);
    // On the manual clock the loop does not sleep between frames, so the web client gets a frame
    // wait setting of its own.
    if (fixed) webSettings.frameWaitMs = 5;
    engine::WebClient web(engine, webSettings);
    engine::DeviceMessages deviceMessages(engine);
    engine::DesktopChannelSdk channelSdk(deviceMessages);
    // Has to come before the push SDK is built, since that reads its token from this script and
    // falls back to a fixed text.
    if (!options.deviceScript.empty()) channelSdk.LoadScript(options.deviceScript);
    engine::JavaBridge::Install(&channelSdk);
    // The push SDK's bridge object answers as the device's would, to the frame's root object.
    engine::DesktopPushSdk pushSdk(deviceMessages, ManagerName::Game,
                                   channelSdk.Script().value("push_token", std::string("desktop_push_token")));
    channelSdk.AddStaticObject(engine::DesktopPushSdk::kClass, engine::DesktopPushSdk::kField, &pushSdk);
    SDKPushXG::SetBridgeClass(engine::DesktopPushSdk::kClass);
    // Both paths are set before either start runs, because the development start creates the root
    // object at once.
    engine.App().persistentDataPath = options.dataDir;
    engine.App().streamingAssetsPath = options.packageDir;
    engine::Log("trivvets: data folder {}, the device's stores in {}", options.dataDir, storage.DeviceStoresPath());
    // A failed packed start does not return: the exit code keeps the loop from running, and the
    // shutdown below still takes place.
    if (options.looseScripts) StartDevelopment(engine, options);
    else if (!StartLaunch(engine, options)) exitCode = 1;

    using Steady = std::chrono::steady_clock;
    Steady::time_point last = Steady::now();
    // The sum of the frame steps, which on the manual clock is not the time that really passed.
    double elapsed = 0;
    bool initCalled = false;
    for (long long frame = 0; exitCode == 0 && !g_stop && !engine.QuitRequested(); ++frame) {
      // Checked before the step: a limit of 3 runs frames 0, 1 and 2 and stops when the counter is
      // 3.
      if (options.frames >= 0 && frame >= options.frames) break;
      // With a limit of 1 and steps of 0.25, four frames run; a step that does not divide the
      // limit goes past it by part of a frame.
      if (options.seconds >= 0 && elapsed >= options.seconds) break;
      double dt;
      if (fixed) {
        dt = options.fixedDt;
        // The clock moves before the step, so the engine sees the time at the end of this frame.
        manualClock.Advance(dt);
        if (wallFollows)
          frameWallClock.Advance(
              std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(dt)));
      } else {
        // A rate of zero or less counts as 60, about 16.7 ms a frame; a rate of 30 gives about
        // 33.3 ms.
        int fps = engine.App().targetFrameRate > 0 ? engine.App().targetFrameRate : 60;
        // Waits until a point in time, so the frame's own work counts: after 10 ms of work at 60
        // frames a second about 6.7 ms remain. After 30 ms there is no wait, and the step is the
        // time really measured.
        std::this_thread::sleep_until(
            last + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(1.0 / fps)));
        Steady::time_point now = Steady::now();
        dt = std::chrono::duration<double>(now - last).count();
        last = now;
      }
      // Fed before the step and up to this frame's end, so a tap timed at 1.2 s reaches the step
      // that goes from 1.0 to 1.5.
      inputScript.Feed(input, elapsed + dt, &background);
      engine.Step(dt);
      // What scripts and the frame set survives a kill from the next frame on; the disk sync runs apart.
      storage.SaveChangedPrefs(engine.Time().realtimeSinceStartup);
      // A run on the manual clock goes faster than real time: the disk's work takes none of its time.
      if (fixed) storage.Sync().Wait(storage.Sync().LastTicket());
      elapsed += dt;
      // Looked up again in each frame, as the manager may not exist in the first ones; the packed
      // start simply goes on without it.
      auto* gm = AppFacade::Instance().GetManager<GameManager>(ManagerName::Game);
      // The development start has no login panel to call GameManager.Init: the host does, after the first frame.
      if (options.looseScripts && !initCalled) {
        // Marked before the call, so Init is called from here at most once. With no manager after
        // the first frame the development run has failed.
        initCalled = true;
        if (gm) gm->Init();
        else exitCode = 1;
      }
      if (gm && gm->StartFailed()) {
        engine::LogError("trivvets: the scripts failed to start; stopping");
        exitCode = 1;
        break;
      }
    }
    // The dump and the screenshot come before the shutdown, while the canvases still exist; they
    // are made after a failed run too.
    if (options.dumpUi) std::fputs(engine::DumpCanvases(engine).c_str(), stdout);
    if (!options.screenshot.empty() &&
        !engine::WritePng(engine::RenderCanvases(engine, engine.App().screenWidth, engine.App().screenHeight),
                          options.screenshot))
      exitCode = 1;
    engine::Log("trivvets: stopping after {} s of frame time", elapsed);
    // The engine shuts down while its services and the wiring are still alive.
    engine.Shutdown();
    ResetNetState();
    SDKPushXG::SetBridgeClass("");
    // The bridge holds the address of the channel SDK, a local of this block, so it is withdrawn
    // before the block ends.
    engine::JavaBridge::Install(nullptr);
  }
  // Closed by hand because the scope object above would do it only on return, after the process
  // state has been reset.
  engine::Logger::SetFile("");
  // The next run in this process starts from where the first began.
  engine::ProcessState::Reset();
  return exitCode;
}
