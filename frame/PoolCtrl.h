#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <functional>

namespace GameBase {

// On each pooled instance: gives it back to its pool, now or after a delay. Base of the pooled battle
// actors, timelines and floating texts.
class PoolCtrl : public engine::Component {
 public:
  using ReleaseFunc = std::function<bool(engine::GameObject*)>;

  void SetReleaseFunc(ReleaseFunc _kReleaseFunc) { m_kReleaseFunc = std::move(_kReleaseFunc); }
  bool IsInitialized() const { return m_bInitialized; }
  // Marks the instance in use and cancels a pending timed release.
  virtual void Initialize(bool _bAllowPause);
  // Gives the instance back through the release delegate; logged when not in use or without a delegate.
  virtual void Release();
  // Gives it back after that many seconds of scaled time; exactly 0 releases now, a negative time never.
  virtual void Release(float _fReleaseTime);
  // The timed-release step; false while frozen by the battle pause.
  virtual bool OnUpdate(float _fDeltaTime);

  bool AllowPause = true;
  float ReleaseTime() const { return m_fReleaseTime; }

 protected:
  void Update() override;

 private:
  ReleaseFunc m_kReleaseFunc;
  bool m_bInitialized = false;
  float m_fReleaseTime = 0;
};

}  // namespace GameBase
