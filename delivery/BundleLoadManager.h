#pragma once

#include "engine/core/Component.h"

#include <string>

// The bundle-load manager: the check sequence and patch download before the bundles are used.
class BundleLoadManager : public engine::Component {
 public:
  // Notes when a file reached the cache (seconds of real time since start-up).
  static void SetABNameAndDownLoadTime(const std::string& name, double time);
  // The time noted for `name`, or -1.
  static double GetABDownLoadTime(const std::string& name);
};
