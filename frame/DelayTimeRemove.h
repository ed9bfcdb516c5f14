#pragma once

#include "engine/core/Component.h"
#include "frame/TimerMgr.h"

#include <functional>
#include <map>

// Delayed callbacks on scaled time, ticked by the component's own timer manager; a keyed request
// replaces the earlier one of the same id.
class DelayTimeRemove : public engine::Component {
 public:
  using Callback = std::function<void()>;

  // The callback most recently scheduled.
  Callback Func;

  void SetDelayCallBack(float _fTime, Callback _kCallBack);
  void SetDelayCallBackById(float _fTime, Callback _kCallBack, int id);

 protected:
  void Update() override;

 private:
  TimerMgr::TimerPtr Schedule(float time, Callback callback);

  TimerMgr m_kTimeMgr;
  std::map<int, TimerMgr::TimerPtr> _timers;
};
