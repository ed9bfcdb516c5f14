/*
 * Start launches a routine that waits, then activates the two objects.
 */
#include "frame/LazyMain.h"

namespace {

engine::Routine ActivateLater(engine::Ref<LazyMain> self) {
  co_await engine::WaitSeconds(2);
  // The component may be gone after the wait.
  if (!self) co_return;
  if (engine::GameObject* skill = self->skillObj.Get()) skill->SetActive(true);
  if (engine::GameObject* gm = self->gameManager.Get()) gm->SetActive(true);
}

}  // namespace

void LazyMain::Start() { StartRoutine(ActivateLater(engine::Ref<LazyMain>(this))); }
