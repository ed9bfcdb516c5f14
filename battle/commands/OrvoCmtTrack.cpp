/*
 * Launches an effect from the owner's socket, either as a flight or as a stretched beam. Play
 * spawns and aims it, then Mode decides: the flying modes hand the movement to a timer in
 * m_kTimerMgr, which Update ticks, while the beam modes set the scale once and need no further
 * work. Stop hides the effect and releases it through its pool component.
 */
#include "battle/commands/OrvoCmtTrack.h"

#include "battle/OrvoBattleEngine.h"
#include "battle/OrvoBattleFormation.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Transform.h"
#include "engine/world/Renderer.h"
#include "frame/LinearMoveTimer.h"
#include "scene/OrvoActorCtrl.h"

#include <memory>

void OrvoCmtTrack::Init(OrvoCmtTimeLineCtrl& _kCtrl) {
  OrvoCmtBase::Init(_kCtrl);
  m_kEffectObj = nullptr;
}

void OrvoCmtTrack::Play() {
  OrvoCmtBase::Play();
  OrvoActorCtrl* owner = m_kActor.Get();
  OrvoActorCtrl* target = m_kTarget.Get();
  if (!owner || !target) return;
  engine::GameObject* selfSocket = owner->GetRoot(SelfNode);
  engine::GameObject* targetSocket = target->GetRoot(TargetNode);
  // A missing socket (logged by the actor) stands for the actor itself.
  if (!selfSocket) selfSocket = &owner->GetGameObject();
  if (!targetSocket) targetSocket = &target->GetGameObject();
  GameBase::PoolCtrl* effect = OrvoBattleEngine::CreateEffect(PoolName(), nullptr, false, 0.f, false, Prefab.Get());
  if (!effect) return;
  engine::GameObject& object = effect->GetGameObject();
  m_kEffectObj = &object;
  engine::Transform& pose = object.GetTransform();
  const engine::Vector3 from = selfSocket->GetTransform().Position();
  pose.SetPosition(from);
  pose.SetLocalScale(owner->GetTransform().LocalScale());
  const engine::Vector3 to = targetSocket->GetTransform().Position();
  // With both sockets at one point there is no direction to look along, so the rotation is left
  // alone.
  if (to - from != engine::Vector3(0.f)) pose.SetRotation(engine::math::LookRotation(to - from));
  ForEachActiveInTree<engine::ParticleSystem>(object, [](engine::ParticleSystem& p) { p.Play(false); });
  // Stop disables the mesh renderers, so an object that comes back from the pool has to have them
  // enabled again.
  ForEachActiveInTree<engine::MeshRenderer>(object, [](engine::MeshRenderer& r) { r.SetEnabled(true); });
  const float H = Duration();
  auto fly = [&](engine::GameObject* goal, const engine::Vector3& offset) {
    // A finished flight is taken out of the manager before its pointer is replaced. An unfinished
    // one stays there and is ticked to its end beside the new one.
    if (flight_ && flight_->IsFinish()) m_kTimerMgr.Clear(flight_);
    flight_ = std::make_shared<LinearMoveTimer>(0.f, H, H, &object, goal, offset, Acceleration, false, false, false);
    m_kTimerMgr.AddTimer(flight_);
  };
  switch (Mode) {
    case TrackMode::FLY_TO_TARGET:
      fly(targetSocket, engine::Vector3(0.f));
      break;
    case TrackMode::FLY_TO_TARGET_ROW_CENTER:
      // The effect is its own goal here, and the offset is the way from its start to the row
      // centre: from (1, 0, 0) to (5, 0, 8) it is (4, 0, 8).
      fly(&object, OrvoBattleFormation::GetRowCenter(target->ForceID, target->FormationID) - pose.Position());
      break;
    case TrackMode::FLY_TO_TARGET_FORMATION_CENTER:
      fly(&object, OrvoBattleFormation::GetFormationCenterPos(target->ForceID) - pose.Position());
      break;
    case TrackMode::POINT_TO_POINT: {
      engine::Vector3 scale = pose.LocalScale();
      // The template is 10 units long, so a distance of 25 gives a z scale of 2.5. Width and
      // height keep the owner's scale.
      pose.SetLocalScale({scale.x, scale.y, glm::distance(from, to) / 10.f});
      break;
    }
    case TrackMode::POINT_TO_TARGET_FORMATION_CENTER: {
      const engine::Vector3 centre = OrvoBattleFormation::GetFormationCenterPos(target->ForceID);
      // Replaces the aim at the target's socket set above, since this beam ends at the formation
      // centre.
      pose.SetRotation(engine::math::LookRotation(centre - from));
      engine::Vector3 scale = pose.LocalScale();
      pose.SetLocalScale({scale.x, scale.y, glm::distance(from, centre) / 10.f});
      break;
    }
  }
}

void OrvoCmtTrack::Update() {
  // Doesn't test m_bIsStart, unlike the other commands' updates, which is what lets a flight go on
  // after Stop. A pause holds it.
  if (!m_bIsPause) m_kTimerMgr.OnUpdate(DeltaTime());
}

void OrvoCmtTrack::Stop(bool force) {
  OrvoCmtBase::Stop(force);
  engine::GameObject* object = m_kEffectObj.Get();
  if (!object) return;
  ForEachActiveInTree<engine::ParticleSystem>(*object, [](engine::ParticleSystem& p) { p.Stop(false); });
  ForEachActiveInTree<engine::MeshRenderer>(*object, [](engine::MeshRenderer& r) { r.SetEnabled(false); });
  // Removes the trail already drawn, so that the old path doesn't stay visible once the mesh is
  // hidden.
  ForEachActiveInTree<engine::TrailRenderer>(*object, [](engine::TrailRenderer& t) { t.Clear(); });
  // Cleared before the release, so a second Stop returns early; the local pointer still serves the
  // lookup below.
  m_kEffectObj = nullptr;
  if (auto* effect = object->GetComponent<GameBase::PoolCtrl>()) ReleaseEffect(*effect, force, DelayReleaseTime);
}
