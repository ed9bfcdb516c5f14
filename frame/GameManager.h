#pragma once

#include "engine/core/Clock.h"
#include "engine/core/Routine.h"
#include "frame/Base.h"
#include "frame/GameModule.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Owns the game modules and drives them from one fixed-step loop; starts the script runtime; keeps the
// root object across scene loads; reacts to the app going to the background; tears the client down.
class GameManager : public Manager {
 public:
  // A second registration under a name replaces the first in place.
  void RegisterGameModule(const std::string& _sName, std::shared_ptr<GameModule> _kModule);
  // The module registered under the name; an unknown name throws std::invalid_argument (to a script, a
  // script error): every caller uses the registered names.
  GameModule& GetGameModule(const std::string& _sName) const;
  // Null when the name is not registered.
  GameModule* FindGameModule(const std::string& _sName) const;
  // The module registered under the name as a T; null when the name is not registered or its module is
  // not a T.
  template <class T>
  T* FindGameModule(const std::string& _sName) const {
    return dynamic_cast<T*>(FindGameModule(_sName));
  }
  // The same, throwing std::invalid_argument for an unknown name or a module that is not a T.
  template <class T>
  T& GetGameModule(const std::string& _sName) const {
    T* module = dynamic_cast<T*>(&GetGameModule(_sName));
    if (!module) throw std::invalid_argument("GetGameModule: the game module " + _sName + " is of another type");
    return *module;
  }
  const std::vector<std::pair<std::string, std::shared_ptr<GameModule>>>& GameModuleList() const {
    return m_GameModuleList;
  }

  int GetLogicFrame() const;
  int GetBattleLogicFrame() const;
  void SetTimeScale(float scale);
  float GetTimeScale() const { return m_fTimeScale; }

  // Keeps the root across scene loads, loads the base resources, then starts the scripts a frame later.
  void Init();
  // Starts the script runtime once (again after a Reset). A script error is raised to the caller and
  // leaves `initialize` false, so the next call runs the whole sequence again.
  void OnInitialize();
  // True while the last start of the scripts failed (an error raised, or no script host): a host that
  // cannot go on without its scripts ends the run on it.
  bool StartFailed() const { return startFailed_; }
  // Tears the client down over several frames; run it to its end before going on.
  engine::Routine Reset();
  // Runs the online-state check and calls `callback` when it has finished; no callback, nothing.
  void CheckIAPConn(std::function<void()> callback);

  uint64_t CurUnscaledFrame = 0;
  uint64_t CurScaledFrame = 0;
  // Time not yet turned into steps. Kept in double, and compared with a tolerance far below one step, so a
  // frame of exactly n steps runs n steps and long runs do not drift.
  double UnscaledElsp = 0;
  double ScaledElsp = 0;
  engine::WallClock::TimePoint pauseTime;

  static bool initialize;
  // The step length: exactly 1/60 s (scripts may change it; it is re-read for every comparison).
  static double ExecuteFrameTime;
  static float LoicFrameTime;
  static bool isAppPaused;
  static float m_fTimeScale;
  static bool IsPrivacyOk;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnApplicationQuit() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

 private:
  bool startFailed_ = false;
  void RunFixedSteps();
  void CheckSDKFlags();
  void RegisterFrameModules();

  std::vector<std::pair<std::string, std::shared_ptr<GameModule>>> m_GameModuleList;
};
