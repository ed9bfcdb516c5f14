/*
 * Puts the owner into IDLE and freezes it there until Stop.
 */
#include "battle/commands/OrvoCmtPauseAnimation.h"

#include "scene/OrvoActorCtrl.h"

void OrvoCmtPauseAnimation::Play() {
  OrvoCmtBase::Play();
  if (OrvoActorCtrl* owner = m_kActor.Get()) {
    // Chosen before the pause, so that IDLE is the animation being held.
    owner->PlayAnim(AnimType::IDLE);
    owner->PauseAnime(true);
  }
}

void OrvoCmtPauseAnimation::Stop(bool force) {
  OrvoCmtBase::Stop(force);
  if (OrvoActorCtrl* owner = m_kActor.Get()) owner->PauseAnime(false);
}

void OrvoCmtPauseAnimation::Show(bool show) {
  if (OrvoActorCtrl* owner = m_kActor.Get()) owner->PauseAnime(show);
}
