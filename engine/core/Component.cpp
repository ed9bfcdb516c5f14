/*
 * Passes a component's requests to its owner and the engine, which do the work: a changed enabled
 * flag goes to EnableComponent or DisableComponent, and routines go to the scheduler with this
 * component as their host.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

Transform& Component::GetTransform() const { return owner_->GetTransform(); }
Engine& Component::GetEngine() const { return owner_->GetEngine(); }
const std::string& Component::Name() const { return owner_->Name(); }

bool Component::IsActiveAndEnabled() const { return enabled_ && owner_ && owner_->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (owner_) owner_->MarkChanged();
  // On an inactive or dying object the flag is only stored; no hook runs here.
  if (destroying_ || !owner_->ActiveInHierarchy()) return;
  if (enabled) GetEngine().EnableComponent(this);
  else GetEngine().DisableComponent(this);
}

RoutineId Component::StartRoutine(Routine routine) {
  if (destroying_ || !owner_->ActiveInHierarchy()) {
    LogWarning("routine of {} on \"{}\" not started: the object is inactive", TypeName(), Name());
    // Zero also stands for a routine that ended at once, so callers can't tell the two apart.
    return 0;
  }
  return GetEngine().Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { GetEngine().Routines().Stop(id); }
void Component::StopAllRoutines() { GetEngine().Routines().StopAll(this); }

}  // namespace engine
