#include "ui/Delay.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

void Delay::OnEnable() {
  if (!m_bIsActiveBySelf) Restart();
}

void Delay::Restart() {
  engine::Engine& engine = GetEngine();
  dueAt_ = engine.Time().time + delayTime;
  if (!hook_) {
    engine::Ref<Delay> self(this);
    hook_ = engine.AddFrameStartHook([self] {
      if (!self) return;
      Delay& d = *self.Get();
      if (d.dueAt_ >= 0 && d.GetEngine().Time().time + 1e-6 >= d.dueAt_) {
        d.dueAt_ = -1;
        d.DelayFunc();
      }
    });
  }
  GetGameObject().SetActive(false);
}

void Delay::DelayFunc() {
  m_bIsActiveBySelf = true;
  GetGameObject().SetActive(true);
  m_bIsActiveBySelf = false;
}

void Delay::OnDestroy() {
  if (hook_) GetEngine().RemoveFrameStartHook(hook_);
  hook_ = 0;
}
