#pragma once

#include "battle/OrvoBattleEngine.h"
#include "battle/TimelineModule.h"
#include "engine/core/GameObject.h"
#include "frame/PoolCtrl.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class OrvoCmtBase;

// The root of a skill or cut-scene timeline: its commands in order (TimeLines), stepped 30 times per second
// of scaled time by the "TimelineModule". Each step stops the commands whose end frame has come and starts
// those whose window holds the frame; a loop range repeats while looping is active; the last frame stops
// everything, gives the object back to its pool and calls the completion function. A pooled object: its
// spawner sets the release function before Initialize.
class OrvoCmtTimeLineCtrl : public GameBase::PoolCtrl {
 public:
  // Frames per second for turning command times into frames (scripts may change it).
  static float FRAME_RATE;
  // Used only by PersistTime.
  static float DEFAULT_FRAME_RATE;

  const char* TypeName() const override { return "OrvoCmtTimeLineCtrl"; }

  int Length = 30;
  bool IsCanPause = true;
  bool IsLoop = false;
  bool IsLoopActive = true;
  int LoopStart = 0;
  int LoopEnd = 0;
  int m_iCurrentFrame = 0;
  bool CtrlBgmVolume = false;
  engine::Ref<engine::GameObject> OwnerActor;
  engine::Ref<engine::GameObject> TargetActor;
  // Empty entries are skipped everywhere.
  std::vector<engine::Ref<OrvoCmtBase>> TimeLines;
  double TimeStartedPlaying = 0;
  // Called after the play has stopped and the object has gone back to its pool; each play sets it anew.
  std::function<void()> CompleteCallFunc;

  CameraAnimMode CameraMode() const { return m_eCameraMode; }
  PlayTimeLineMode PlayMode() const { return m_ePlayMode; }
  // The timeline's duration in seconds at the default rate.
  float PersistTime() const { return static_cast<float>(Length) / DEFAULT_FRAME_RATE; }

  // The frame of a command time: the single-precision product with FRAME_RATE, to the nearest integer,
  // halves to even.
  static int ToFrame(float seconds);

  // Starts a play: the commands initialised for the owner and target (null when not given), the battle's
  // pause and stop followed, and the first step at once unless in DUNGEON_MODE. A command whose Init throws
  // is logged (three lines) and the ones after it stay uninitialised; the play goes on.
  void Initialize(engine::GameObject* owner, engine::GameObject* target, PlayTimeLineMode mode, bool playFromLoopStart,
                  CameraAnimMode cameraMode);
  // One step; nothing unless initialised, playing and not paused. A step that throws is logged (three
  // lines) and ends without advancing, so the next step tries the same frame.
  void UpdateFrame();
  void Stop() { Stop(false); }
  // Ends the play: the playing commands stopped (force: effects released and sounds stopped at once), the
  // object given back, the completion function called. Not playing: only the battle events are left.
  void Stop(bool force);
  void StopLoop() { IsLoopActive = false; }
  bool IsStopLoop() const { return !IsLoopActive; }
  bool IsPlaying() const { return m_bIsPlaying; }
  bool IsPaused() const { return m_bIsPause; }
  int GetCurrentFrame() const { return m_iCurrentFrame; }
  // Passed on to the playing commands.
  void Show(bool show);
  void OnPause(bool pause);
  // Makes the effect pools of the commands (a pooled preload runs it on each new instance).
  void PreloadSync();
  // The templates the commands spawn, in order.
  std::vector<std::string> GetTimelineSubPrefabList();

  // A template's list: each entry the position of a command among the commands of the object's tree, in
  // tree order (-1 for an empty entry); none lists every command of the tree. Resolved at the first use,
  // once the whole template is built; a position past the last command is logged and left empty.
  void ListTreeCommands(std::optional<std::vector<int>> positions);
  // A debugging aid for developers: logs every command start and stop while set.
  static bool LogCommands;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  template <class F>
  void ForEachCommand(F&& apply);
  void ResolveTimeLines();
  void LeaveBattleEvents();
  void LogFailure(const char* where, const std::exception& e);

  TimelineModule::Action updateAction;
  CameraAnimMode m_eCameraMode = CameraAnimMode::PLAY;
  PlayTimeLineMode m_ePlayMode = PlayTimeLineMode::DEFAULT_MODE;
  bool m_bIsPlaying = false;
  bool m_bIsPause = false;
  int pauseSubscription_ = 0;
  int stopSubscription_ = 0;
  // A template's list waiting for its first use.
  std::optional<std::optional<std::vector<int>>> pendingTimeLines_;
};
