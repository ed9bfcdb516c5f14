/*
 * Loads one doll, gives it a shadow and sends it walking, with the steps of the walk written to
 * the log. Start asks the scene's doll base for the model and returns; when the load calls back,
 * the shadow is added and Walk sets up a move controller with its handlers and target. The
 * registration at the end fills the sample's values from a scene file's properties, which Start
 * and Walk read later.
 */
#include "app/DollWalkDemo.h"

#include "engine/core/GameObject.h"
#include "engine/core/JsonValues.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "scene/PlayerMoveController.h"
#include "scene/SceneDollBase.h"
#include "scene/ShadowProjector.h"

namespace {

std::string Text(const engine::Vector3& p) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z); }

}  // namespace

void DollWalkDemo::Start() {
  auto* scene = GetGameObject().GetComponent<SceneDollBase>();
  if (!scene) scene = GetGameObject().AddComponent<SceneDollBase>();
  // The callback can come after this component is gone, so it holds a Ref and asks it again
  // instead of keeping a bare pointer.
  engine::Ref<DollWalkDemo> self = this;
  // Under this object: a new root would land in whichever scene is active while the walk scene loads.
  scene->AddModelDollAsync(model, 100, playerName, &GetGameObject(), from, DollTypeEnum::Player, true, false, true,
                           [self](DollControl* doll) {
                             DollWalkDemo* demo = self.Get();
                             if (!demo) return;
                             // The callback also has to expect a doll without a model object; such
                             // a doll gets neither shadow nor walk.
                             if (!doll->ModelObj()) {
                               engine::LogError("DollWalkDemo: no model {} for {}", demo->model, demo->playerName);
                               return;
                             }
                             ShadowProjector::AddShadowCasterList(doll->ModelObj(), true, true);
                             demo->Walk(doll);
                           });
}

void DollWalkDemo::Walk(DollControl* doll) {
  auto* walker = doll->GetGameObject().AddComponent<PlayerMoveController>();
  walker->SetIsOwePlayer(true);
  walker->Init();
  walker->SetStoppingDistance(0.5f);
  walker->SetPlayerName(playerName, true, 0, 0.1f);
  walker->StartMoveFunc = [](PlayerMoveController*, engine::Vector3 at, engine::GameObject*) {
    engine::Log("DollWalkDemo: start-move at {}", Text(at));
  };
  walker->StopMoveFunc = [](PlayerMoveController*, engine::Vector3 at, engine::GameObject*) {
    engine::Log("DollWalkDemo: stop-move at {}", Text(at));
  };
  walker->EnterAreaFunc = [](engine::Collider* c) { engine::Log("DollWalkDemo: entered {}", c->Name()); };
  bool inStop = false;
  // Called after the handlers are set, so a start-move reported during the call is logged too. The
  // result goes into the log line; inStop is not read here.
  bool walking = walker->GotoTarget(to, true, inStop);
  engine::Log("DollWalkDemo: {} walks from {} to {}: {}", playerName, Text(doll->GetTransform().Position()), Text(to),
              walking ? "on its way" : "not walking");
}

void RegisterDollWalkDemo() {
  engine::ComponentTypes::Register("DollWalkDemo",
                                   [](engine::GameObject& o, const nlohmann::json& p) -> engine::Component* {
                                     auto* d = o.AddComponent<DollWalkDemo>();
                                     // A property the scene file leaves out keeps the member's
                                     // default, such as "Walker" for the name.
                                     d->model = p.value("model", d->model);
                                     d->playerName = p.value("name", d->playerName);
                                     d->from = engine::json::Vec3(p, "from", d->from);
                                     d->to = engine::json::Vec3(p, "to", d->to);
                                     return d;
                                   });
}
