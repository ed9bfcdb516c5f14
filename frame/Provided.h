#pragma once

#include "engine/core/ProcessState.h"

// The one process-wide provider of an interface that a folder above the frame implements. app/'s wiring
// installs it for the host's run and removes it at the end; until then, and after, Get() answers the
// interface's own do-nothing defaults. `Interface` derives from Provided<Interface> and is not abstract.
template <class Interface>
class Provided {
 public:
  // The installed provider, or the do-nothing one.
  static Interface& Get() {
    static Interface none;
    return installed_ ? *installed_ : none;
  }
  // Installs `provider`, which the caller keeps alive while it is installed; null puts the do-nothing one back.
  static void Install(Interface* provider) {
    [[maybe_unused]] static const bool reset = engine::ProcessState::OnReset([] { installed_ = nullptr; });
    installed_ = provider;
  }

 private:
  static inline Interface* installed_ = nullptr;
};
