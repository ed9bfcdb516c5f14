#include "maps/DollPathWalk.h"

#include "engine/anim/TransformTween.h"
#include "engine/core/GameObject.h"
#include "scene/AnimType.h"
#include "scene/DollControl.h"
#include "scene/OrvoActorCtrl.h"

engine::Routine DollPathWalk::Walk(engine::Ref<DollControl> doll, std::vector<float> path,
                                   std::function<void()> arrived) const {
  DollControl* start = doll.Get();
  if (!start) co_return;
  if (OrvoActorCtrl* actor = start->ActorCtrl()) actor->PlayAnim(AnimType::WALK, fadeTime);
  start->SetCustomCtrlModel(false, true);
  for (size_t i = 0; i + 3 <= path.size(); i += 3) {
    DollControl* walker = doll.Get();
    if (!walker) co_return;
    engine::GameObject& node = walker->GetGameObject();
    engine::Vector3 target(path[i], path[i + 1], path[i + 2]);
    engine::Vector3 direction = target - node.GetTransform().Position();
    float duration = glm::length(direction) / walkSpeed;
    engine::Vector3Tween* move = engine::TweenPosition(node, target, duration);
    if (duration >= turnTime) engine::TweenLookRotation(node, direction, turnTime);
    co_await engine::WaitForTween(move);
  }
  DollControl* walker = doll.Get();
  if (!walker) co_return;
  // The model takes the node's last pose before it stays: it only follows the node in the late step.
  walker->SetCustomCtrlModel(true, true);
  if (OrvoActorCtrl* actor = walker->ActorCtrl()) actor->PlayAnim(AnimType::NONE, fadeTime);
  if (arrived) arrived();
}

void DollPathWalk::EndStopped(DollControl* doll) {
  if (!doll) return;
  // Its tweens would go on pulling the doll toward the old path.
  engine::KillTweens(doll->GetGameObject());
  doll->SetCustomCtrlModel(true, true);
}
