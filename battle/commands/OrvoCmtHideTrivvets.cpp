/*
 * Hides a force, some of its slots or a single actor, and brings them back on Stop or during a
 * pause. HideType selects the matching branches in Hide and ShowAgain, so a new type needs a case
 * in both unless showing the target's whole force undoes it. Nothing records what was visible
 * before: ShowAgain simply shows.
 */
#include "battle/commands/OrvoCmtHideTrivvets.h"

#include "battle/OrvoBattleFormation.h"
#include "battle/OrvoCmtTimeLineCtrl.h"
#include "frame/Util.h"
#include "scene/OrvoActorCtrl.h"

#include <vector>

namespace {

void ShowForce(const OrvoActorCtrl* actor, bool show) {
  if (actor) Lumbra::Util::CallMethodNoResults("Battle", "ShowTrivvet", actor->ForceID, show);
}

// Passes a list of slot ids as an extra argument, which limits the call to those slots of the
// force.
void ShowForceSlots(const OrvoActorCtrl* actor, const std::vector<int>& ids) {
  if (actor) Lumbra::Util::CallMethodNoResults("Battle", "ShowTrivvet", actor->ForceID, false, ids);
}

void ShowActor(OrvoActorCtrl* actor, bool show) {
  if (actor) actor->Show(show);
}

}  // namespace

// Play, Stop and OnPause all ask this first, so a hide that was skipped isn't undone or repeated
// later either.
bool OrvoCmtHideTrivvets::Skipped() const {
  OrvoCmtTimeLineCtrl* ctrl = m_kTimeLineCtrl.Get();
  return ctrl && ctrl->CameraMode() == CameraAnimMode::SKIP && HideType == HideTrivvetType::SELF_OTHER;
}

void OrvoCmtHideTrivvets::Hide() {
  OrvoActorCtrl* owner = m_kActor.Get();
  OrvoActorCtrl* target = m_kTarget.Get();
  switch (HideType) {
    case HideTrivvetType::SELF_OTHER:
      ShowForce(owner, false);
      // Comes after the call for the whole force, which covers the owner too; in the other order
      // the owner would end up hidden.
      ShowActor(owner, true);
      break;
    case HideTrivvetType::TARGET_FORCE:
      ShowForce(target, false);
      break;
    case HideTrivvetType::BOTH:
      ShowForce(owner, false);
      ShowForce(target, false);
      ShowActor(owner, true);
      break;
    case HideTrivvetType::TARGET_OTHER:
      ShowForce(target, false);
      ShowActor(target, true);
      break;
    case HideTrivvetType::SELF:
      ShowActor(owner, false);
      break;
    case HideTrivvetType::TARGET:
      ShowActor(target, false);
      break;
    case HideTrivvetType::TARGET_OTHER_ROW:
      // The target is tested here although ShowForceSlots tests it as well, because its
      // FormationID is read while the arguments are built.
      if (target) ShowForceSlots(target, OrvoBattleFormation::GetSameRowIds(target->FormationID));
      break;
    case HideTrivvetType::TARGET_OTHER_COL:
      if (target) ShowForceSlots(target, OrvoBattleFormation::GetSameColIds(target->FormationID));
      break;
  }
}

void OrvoCmtHideTrivvets::ShowAgain() {
  OrvoActorCtrl* owner = m_kActor.Get();
  OrvoActorCtrl* target = m_kTarget.Get();
  switch (HideType) {
    case HideTrivvetType::SELF_OTHER:
      ShowForce(owner, true);
      break;
    case HideTrivvetType::BOTH:
      ShowForce(owner, true);
      ShowForce(target, true);
      break;
    case HideTrivvetType::SELF:
      ShowActor(owner, true);
      break;
    case HideTrivvetType::TARGET:
      ShowActor(target, true);
      break;
    // Covers TARGET_FORCE, TARGET_OTHER and the row and column types. The whole force is shown
    // even if only some slots were hidden.
    default:
      ShowForce(target, true);
      break;
  }
}

void OrvoCmtHideTrivvets::Play() {
  if (Skipped()) return;
  OrvoCmtBase::Play();
  Hide();
}

void OrvoCmtHideTrivvets::Stop(bool force) {
  if (Skipped()) return;
  OrvoCmtBase::Stop(force);
  ShowAgain();
}

void OrvoCmtHideTrivvets::OnPause(bool _bIsPause) {
  // Only a change of state counts, so a repeated pause or resume sends no further script calls.
  if (Skipped() || _bIsPause == m_bIsPause) return;
  m_bIsPause = _bIsPause;
  if (_bIsPause) ShowAgain();
  else Hide();
}
