#pragma once

#include "app/GameWiring.h"
#include "app/Host.h"
#include "engine/gestures/CanvasUIHitTest.h"

// The one owner of every process-wide hook the host plugs in: the frame's interfaces over the real
// subsystems, the bundle loader's views (the frame's and the audio manager's), the launcher texts' saved
// language, the config tables' loaders, the built-in resources' folder, the loose content tree, the
// gestures' UI check, the channel SDK's channel id, the debug switches' client ids and the profiler's
// script heap. All are installed when it is made and removed when it ends; the host makes it before its
// engine and ends it after, and only one lives at a time.
class HostWiring {
 public:
  explicit HostWiring(const HostOptions& options);
  ~HostWiring();
  HostWiring(const HostWiring&) = delete;
  HostWiring& operator=(const HostWiring&) = delete;

 private:
  GameWiring game_;
  CanvasUIHitTest uiHitTest_;
};
