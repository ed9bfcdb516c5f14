/*
 * The list is a function-local static, so a file-scope registration can use it however early it
 * runs during start-up.
 */
#include "engine/core/ProcessState.h"

#include <vector>

namespace engine {
namespace {

std::vector<ProcessState::ResetFunction>& Resets() {
  static std::vector<ProcessState::ResetFunction> resets;
  return resets;
}

}  // namespace

bool ProcessState::OnReset(ResetFunction reset) {
  if (reset) Resets().push_back(reset);
  return true;
}

void ProcessState::Reset() {
  for (ResetFunction reset : Resets()) reset();
}

}  // namespace engine
