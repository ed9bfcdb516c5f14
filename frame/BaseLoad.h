#pragma once

#include "frame/Provided.h"

#include <functional>

// The resource layer's base load: the bundle-load manager's start and the UI root's asset tables.
class BaseLoad : public Provided<BaseLoad> {
 public:
  virtual ~BaseLoad() = default;

  // BundleLoadManager.ABLoadMgrInit(done): `done` runs once when the bundles are ready; the do-nothing one
  // runs it at once.
  virtual void StartBaseLoad(std::function<void()> done) {
    if (done) done();
  }
  // UIManager.LoadUIConfig on the UI root: the UI asset tables, read once the bundles are ready.
  virtual void LoadUIConfig() {}
};
