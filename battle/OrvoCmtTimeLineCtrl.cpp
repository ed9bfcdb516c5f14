/*
 * Plays a pooled timeline by comparing each command's start and end, turned into frames, with a
 * frame counter. Initialize binds the commands and follows the battle's pause and stop events,
 * UpdateFrame makes one step, and Stop ends the commands and gives the object back. While the
 * component is enabled, the timeline module holds a callback that runs UpdateFrame. A template's
 * command list is resolved late, so the entry points that may come first resolve it before walking
 * TimeLines. Callbacks hold a reference that can become empty, not a raw pointer, so they do
 * nothing once the controller is gone.
 */
#include "battle/OrvoCmtTimeLineCtrl.h"

#include "battle/OrvoCmtBase.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "frame/AppFacade.h"
#include "frame/GameManager.h"
#include "frame/LuaHelper.h"
#include "frame/ManagerName.h"
#include "frame/ModuleName.h"
#include "frame/Util.h"
#include "services/AudioManager.h"

#include <exception>

// Read at each conversion, so a change also moves the command frames of running timelines: 0.5 s
// is frame 15 at 30 and frame 30 at 60.
float OrvoCmtTimeLineCtrl::FRAME_RATE = 30;
float OrvoCmtTimeLineCtrl::DEFAULT_FRAME_RATE = 30;
bool OrvoCmtTimeLineCtrl::LogCommands = false;

namespace {

TimelineModule* Module() {
  GameManager* gm = Lumbra::LuaHelper::GetGameManager();
  return gm ? gm->FindGameModule<TimelineModule>(ModuleName::Timeline) : nullptr;
}

AudioManager* Audio() { return AppFacade::Instance().GetManager<AudioManager>(ManagerName::AudioMgr); }

}  // namespace

int OrvoCmtTimeLineCtrl::ToFrame(float seconds) {
  // The product stays in single precision: 0.15 s makes 4.5 frames there and goes to 4.
  const float product = seconds * FRAME_RATE;
  return engine::math::RoundToInt(product);
}

// Walks TimeLines in place, so a command must not change the list during the call. An exception
// ends the walk and the commands after it are not reached.
template <class F>
void OrvoCmtTimeLineCtrl::ForEachCommand(F&& apply) {
  for (const engine::Ref<OrvoCmtBase>& entry : TimeLines)
    if (OrvoCmtBase* command = entry.Get()) apply(*command);
}

void OrvoCmtTimeLineCtrl::ListTreeCommands(std::optional<std::vector<int>> positions) {
  // The outer optional says that a list is waiting; an empty inner one asks for the whole tree.
  // Passing no positions therefore still leaves something to resolve.
  pendingTimeLines_ = std::move(positions);
}

void OrvoCmtTimeLineCtrl::ResolveTimeLines() {
  if (!pendingTimeLines_) return;
  std::optional<std::vector<int>> positions = std::move(*pendingTimeLines_);
  // Cleared so that the list is resolved once; later calls return at the top and keep TimeLines as
  // it is.
  pendingTimeLines_.reset();
  std::vector<OrvoCmtBase*> commands = GetGameObject().GetComponentsInChildren<OrvoCmtBase>(true);
  TimeLines.clear();
  if (!positions) {
    TimeLines.assign(commands.begin(), commands.end());
    return;
  }
  // Unusable positions still take up an entry, which keeps the order and count of the list. With 3
  // commands, positions 2, -1, 5 give the third command and two empty entries, and just the 5 is
  // logged.
  for (int position : *positions) {
    if (position >= static_cast<int>(commands.size())) {
      engine::LogError("[OrvoCmtTimeLineCtrl]{}: TimeLines entry {} names no command (the template has {})", Name(),
                       position, commands.size());
    }
    bool valid = position >= 0 && position < static_cast<int>(commands.size());
    TimeLines.emplace_back(valid ? commands[static_cast<size_t>(position)] : nullptr);
  }
}

void OrvoCmtTimeLineCtrl::LogFailure(const char* where, const std::exception& e) {
  engine::LogError("{}{} error", where, Name());
  engine::LogError(e.what());
  engine::LogError("  at {} frame {}", TypeName(), m_iCurrentFrame);
}

void OrvoCmtTimeLineCtrl::Initialize(engine::GameObject* owner, engine::GameObject* target, PlayTimeLineMode mode,
                                     bool playFromLoopStart, CameraAnimMode cameraMode) {
  ResolveTimeLines();
  GameBase::PoolCtrl::Initialize(false);
  // Set before the commands are initialised, because OrvoCmtBase::Init reads both actors from the
  // controller.
  OwnerActor = owner;
  TargetActor = target;
  m_iCurrentFrame = 0;
  try {
    ForEachCommand([this](OrvoCmtBase& command) { command.Init(*this); });
  } catch (const std::exception& e) {
    LogFailure("[OrvoCmtTimeLineCtrl.Initialize]", e);
  }
  m_bIsPlaying = true;
  m_bIsPause = false;
  m_ePlayMode = mode;
  IsLoopActive = true;
  // A play started over a running one would otherwise be subscribed twice, with the older ids
  // lost.
  LeaveBattleEvents();
  engine::Ref<OrvoCmtTimeLineCtrl> self(this);
  if (IsCanPause)
    pauseSubscription_ = OrvoBattleEngine::OnPause.Add([self](bool pause) {
      if (OrvoCmtTimeLineCtrl* ctrl = self.Get()) ctrl->OnPause(pause);
    });
  stopSubscription_ = OrvoBattleEngine::OnStop.Add([self] {
    if (OrvoCmtTimeLineCtrl* ctrl = self.Get()) ctrl->Stop();
  });
  // Commands that began before the loop start are not lost: with LoopStart 10, one spanning frames
  // 5 to 20 starts in the first step, since its window holds frame 10.
  if (playFromLoopStart && IsLoop) m_iCurrentFrame = LoopStart;
  m_eCameraMode = cameraMode;
  // Camera animations of a RANDOM play run in 20 of 99 cases.
  if (cameraMode == CameraAnimMode::RANDOM && Lumbra::Util::Random(1, 100) > 20) m_eCameraMode = CameraAnimMode::SKIP;
  if (mode != PlayTimeLineMode::DUNGEON_MODE) UpdateFrame();
  // Comes after the first step because Show reaches only commands that are playing.
  if (playFromLoopStart) Show(false);
  if (CtrlBgmVolume)
    if (AudioManager* audio = Audio()) audio->FadeBGMTo(0.5f, true, nullptr);
}

void OrvoCmtTimeLineCtrl::UpdateFrame() {
  if (!IsInitialized() || !m_bIsPlaying || m_bIsPause) return;
  const int frame = m_iCurrentFrame;
  try {
    // Stops run before starts, so a command ending at frame 10 makes way for one starting there
    // within the same step. Stop is called even on a command that is not playing, so its
    // implementation has to accept that.
    ForEachCommand([&](OrvoCmtBase& command) {
      if (ToFrame(command.End) != frame) return;
      if (LogCommands) engine::Log("[Timeline]{} frame {}: stop {}", Name(), frame, command.TypeName());
      command.Stop(false);
    });
    ForEachCommand([&](OrvoCmtBase& command) {
      // The window includes the start frame and excludes the end frame: 0.5 s to 1 s at 30 plays
      // from frame 15 and stops at 30. Testing the window instead of the exact start lets a jump
      // into its middle start the command. One whose two times round to the same frame does not
      // start.
      if (ToFrame(command.Start) > frame || ToFrame(command.End) <= frame || command.IsPlaying()) return;
      if (LogCommands) engine::Log("[Timeline]{} frame {}: start {}", Name(), frame, command.TypeName());
      command.Play();
    });
    if (frame >= Length) Stop(false);
  } catch (const std::exception& e) {
    LogFailure("[OrvoCmtTimeLineCtrl]", e);
    return;
  }
  // The loop end is itself played: with LoopStart 10 and LoopEnd 20, frame 20 is followed by 10,
  // and after StopLoop by 21. A loop end at or past Length does not repeat, as the play stops
  // first.
  int next = IsLoop && IsLoopActive && frame >= LoopEnd ? LoopStart : frame + 1;
  m_iCurrentFrame = std::min(next, Length);
}

void OrvoCmtTimeLineCtrl::LeaveBattleEvents() {
  OrvoBattleEngine::OnPause.Remove(pauseSubscription_);
  OrvoBattleEngine::OnStop.Remove(stopSubscription_);
  // Zeroed so that a second call, such as OnDestroy after Stop, does not use an old id again.
  pauseSubscription_ = stopSubscription_ = 0;
}

void OrvoCmtTimeLineCtrl::Stop(bool force) {
  if (IsInitialized()) LeaveBattleEvents();
  if (!m_bIsPlaying) return;
  ForEachCommand([&](OrvoCmtBase& command) {
    if (!command.IsPlaying()) return;
    if (LogCommands) engine::Log("[Timeline]{} frame {}: stop {}", Name(), m_iCurrentFrame, command.TypeName());
    command.Stop(force);
  });
  // Cleared before the completion function runs; clearing it afterwards would mark a play begun by
  // that function as stopped.
  m_bIsPlaying = false;
  GameBase::PoolCtrl::Release();
  // A copy: the function may play this pooled timeline again, which sets a new one.
  if (std::function<void()> done = CompleteCallFunc) done();
  if (CtrlBgmVolume)
    if (AudioManager* audio = Audio()) audio->FadeBGMTo(1.f, true, nullptr);
}

void OrvoCmtTimeLineCtrl::Show(bool show) {
  ForEachCommand([show](OrvoCmtBase& command) {
    if (command.IsPlaying()) command.Show(show);
  });
}

void OrvoCmtTimeLineCtrl::OnPause(bool pause) {
  ForEachCommand([pause](OrvoCmtBase& command) {
    if (command.IsPlaying()) command.OnPause(pause);
  });
  // This flag makes UpdateFrame return early, so the frame counter stands still and the play
  // resumes at the same frame.
  m_bIsPause = pause;
}

void OrvoCmtTimeLineCtrl::PreloadSync() {
  ResolveTimeLines();
  ForEachCommand([](OrvoCmtBase& command) { command.PreloadSync(); });
}

std::vector<std::string> OrvoCmtTimeLineCtrl::GetTimelineSubPrefabList() {
  ResolveTimeLines();
  std::vector<std::string> names;
  ForEachCommand([&](OrvoCmtBase& command) {
    // Duplicates stay: a template spawned by two commands is listed twice.
    if (std::string name = command.GetPrefabName(); !name.empty()) names.push_back(std::move(name));
  });
  return names;
}

void OrvoCmtTimeLineCtrl::OnEnable() {
  // Made once and kept, so that OnDisable hands the module the same action that was registered
  // here.
  if (!updateAction) {
    engine::Ref<OrvoCmtTimeLineCtrl> self(this);
    updateAction = std::make_shared<const std::function<void()>>([self] {
      if (OrvoCmtTimeLineCtrl* ctrl = self.Get()) ctrl->UpdateFrame();
    });
  }
  if (TimelineModule* module = Module()) module->RegisterUpdate(updateAction);
}

void OrvoCmtTimeLineCtrl::OnDisable() {
  if (TimelineModule* module = Module()) module->UnRegisterUpdate(updateAction);
}

// Destruction in mid-play does not pass through Stop, so the battle events are left here.
void OrvoCmtTimeLineCtrl::OnDestroy() { LeaveBattleEvents(); }

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] {
  OrvoCmtTimeLineCtrl::FRAME_RATE = 30;
  OrvoCmtTimeLineCtrl::DEFAULT_FRAME_RATE = 30;
  OrvoCmtTimeLineCtrl::LogCommands = false;
});
}  // namespace
