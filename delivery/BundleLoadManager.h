#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <functional>
#include <string>

// The bundle-load manager: brings the bundle layer up before the bundles are used.
class BundleLoadManager : public engine::Component {
 public:
  // The component on "_BundleLoadManager" (kept across scene loads), or on `root` when given; made on
  // first use.
  static BundleLoadManager* GetInst(engine::GameObject* root = nullptr);
  // Starts the start-up routine; `_InitOK` runs once the bundles are ready.
  void ABLoadMgrInit(std::function<void()> _InitOK);
  // The start-up: the loader's own initialisation, its manifest, the resident preload.
  engine::Routine Initialize(std::function<void()> _InitOK);
  static bool IsBundleInitOk() { return m_IsBundleInitOk; }

  // Notes when a file reached the cache (seconds of real time since start-up).
  static void SetABNameAndDownLoadTime(const std::string& name, double time);
  // The time noted for `name`, or -1.
  static double GetABDownLoadTime(const std::string& name);
  // The patch download's progress, 0 to 1, that the update screen's bar follows.
  static float LoadedProcess;

 private:
  static bool m_IsBundleInitOk;
};
