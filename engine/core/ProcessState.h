#pragma once

namespace engine {

// The one reset of the process-wide state the program keeps: singletons, static registries, hooks,
// clocks. Each piece of such state registers how it starts clean, beside where it lives; Reset puts all of
// it back, so the host can run again in the same process and tests run one after another. No engine may be
// alive during Reset.
class ProcessState {
 public:
  using ResetFunction = void (*)();

  // Adds `reset` to the resets Reset runs, in the order added. Returns true, so a file-scope registration
  // reads `const bool kReset = engine::ProcessState::OnReset(...)`.
  static bool OnReset(ResetFunction reset);
  // Runs every registered reset.
  static void Reset();
};

}  // namespace engine
