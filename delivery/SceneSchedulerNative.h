#pragma once

#include "frame/Base.h"

// The scene scheduler: switches scene groups behind the loading screen.
class SceneSchedulerNative : public Manager {
 public:
  // True while a scene switch that collects garbage is under way.
  bool IsGCInThisLoading() const { return m_bIsGCInThisLoading; }

 protected:
  bool m_bIsGCInThisLoading = false;
};
