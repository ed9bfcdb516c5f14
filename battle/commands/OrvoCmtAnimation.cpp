/*
 * Starts one animation on the chosen actor and ends or fades it at the stop; without an actor only
 * the base state changes.
 */
#include "battle/commands/OrvoCmtAnimation.h"

#include "scene/OrvoActorCtrl.h"

void OrvoCmtAnimation::Play() {
  OrvoCmtBase::Play();
  OrvoActorCtrl* actor = PlayForTarget ? m_kTarget.Get() : m_kActor.Get();
  if (!actor) return;
  if (actor->IsPlayingAnim(AnimType::HURT)) actor->StopAnim(AnimType::HURT);
  actor->PlayAnim(m_Anim);
}

void OrvoCmtAnimation::Stop(bool force) {
  OrvoCmtBase::Stop(force);
  OrvoActorCtrl* actor = PlayForTarget ? m_kTarget.Get() : m_kActor.Get();
  if (!actor) return;
  // SHOW2 with FadeToNone takes both steps: SHOW2 is stopped, then NONE is played.
  if (m_Anim == AnimType::SHOW1 || m_Anim == AnimType::SHOW2 || m_Anim == AnimType::SHOW3) actor->StopAnim(m_Anim);
  if (FadeToNone) actor->PlayAnim(AnimType::NONE);
}
