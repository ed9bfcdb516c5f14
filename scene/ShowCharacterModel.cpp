/*
 * Shows one character model in the UI and lets the player turn a model by dragging. The first
 * class is a lazily made singleton that holds the current doll and its model name, replacing the
 * doll when another model is asked for. The second registers two gesture recognizers while
 * enabled: a touch entering runs a ray test that sets onModel_, and pans rotate the target only
 * while that flag holds.
 */
#include "scene/ShowCharacterModel.h"

#include "engine/core/Engine.h"
#include "engine/core/ProcessState.h"
#include "engine/gestures/Gestra.h"
#include "engine/gestures/QXPanRecognizer.h"
#include "engine/world/Camera.h"
#include "engine/world/Physics.h"
#include "ui/UIManager.h"

#include <algorithm>

namespace {

std::unique_ptr<ShowCharacterModel> g_instance;
const bool kReset = engine::ProcessState::OnReset([] { ShowCharacterModel::Forget(); });

}  // namespace

ShowCharacterModel* ShowCharacterModel::GetInst() {
  if (!g_instance) g_instance = std::make_unique<ShowCharacterModel>();
  return g_instance.get();
}

void ShowCharacterModel::Forget() { g_instance.reset(); }

void ShowCharacterModel::ShowPlayerModel(const std::string& modelName, int scalePercent, const std::string& nodeName,
                                         engine::GameObject* parent) {
  // The reference reads as empty once the doll is destroyed, so the same model can then be shown
  // again. While it lives, a repeated name returns early, even with another parent or scale.
  if (dcModel) {
    if (modelName == lastModelName) return;
    HidePlayerModel();
  }
  DollControl* doll =
      DollControl::CreateDollAsync(modelName, scalePercent, nodeName, parent, engine::Vector3(0.f),
                                   engine::Vector3(0.f), DollTypeEnum::UIShow, false, true, false, [](DollControl*) {});
  // The name is stored only on success, so a failed creation does not block the next try.
  if (!doll) return;
  engine::GameObject& node = doll->GetGameObject();
  // The doll's node exists as soon as the call returns, so it is posed here without waiting for
  // the model.
  node.GetTransform().SetLocalRotation(engine::math::Euler({0, 180, 0}));
  node.GetTransform().SetLocalScale(engine::Vector3(2.6f));
  DollControl::FitToParentRect(node, parent, {0, -230, -200});
  dcModel = doll;
  lastModelName = modelName;
}

void ShowCharacterModel::HidePlayerModel() {
  if (DollControl* doll = dcModel.Get()) doll->Release();
  dcModel.Reset();
  lastModelName.clear();
}

// Gestra is given plain pointers to recognizers this object owns, so they must leave its list
// before they are freed.
TrivvetRotateController::~TrivvetRotateController() { Unregister(); }

void TrivvetRotateController::Unregister() {
  if (!Gestra::existing()) return;
  auto& registered = Gestra::existing()->Recognizers();
  for (QXAbstractGestureRecognizer* r : {static_cast<QXAbstractGestureRecognizer*>(anyTouch.get()),
                                         static_cast<QXAbstractGestureRecognizer*>(mPanRecognizer.get())})
    if (r && std::find(registered.begin(), registered.end(), r) != registered.end()) Gestra::removeGestureRecognizer(r);
}

void TrivvetRotateController::OnEnable() {
  const engine::Application& app = GetEngine().App();
  // The touch area is the screen size at this moment; a later resize counts only after the next
  // enable.
  anyTouch = std::make_unique<QXAnyTouchRecognizer>(
      QXRect(0, 0, static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight)));
  anyTouch->onEnteredEvent.Add([this](QXAnyTouchRecognizer& any) { HitTest(any.touchLocation()); });
  anyTouch->onExitedEvent.Add([this](QXAnyTouchRecognizer&) { onModel_ = false; });
  mPanRecognizer = std::make_unique<QXPanRecognizer>(0.5f);
  mPanRecognizer->gestureRecognizedEvent.Add([this](QXPanRecognizer& pan) { Rotate(pan); });
  Gestra::addGestureRecognizer(anyTouch.get());
  Gestra::addGestureRecognizer(mPanRecognizer.get());
}

void TrivvetRotateController::OnDisable() {
  Unregister();
  // Otherwise a touch cut off by disabling would still count as on the model after the next
  // enable.
  onModel_ = false;
}

void TrivvetRotateController::HitTest(engine::Vector2 screen) {
  onModel_ = false;
  engine::Camera* main = engine::Camera::main();
  if (!main) return;
  engine::RaycastHit hit;
  // The test compares the collider's direct parent, so a collider on the target itself or deeper
  // down does not match.
  auto parentOf = [](const engine::RaycastHit& h) { return h.collider->GetGameObject().Parent(); };
  if (engine::Physics::Raycast(main->ScreenPointToRay({screen, 0}), hit)) {
    // Whatever the main camera's ray hits first decides the result; the UI camera is asked only
    // when that ray hits nothing.
    onModel_ = rotateGameObject && parentOf(hit) == rotateGameObject.Get();
    return;
  }
  if (!CanUICamera) return;
  UIManager* ui = UIManager::GetInst();
  engine::Camera* uiCamera = ui ? ui->UICamera() : nullptr;
  if (!uiCamera || !engine::Physics::Raycast(uiCamera->ScreenPointToRay({screen, 0}), hit)) return;
  engine::GameObject* parent = parentOf(hit);
  // A hit under RTTextureObj also counts, yet the drag still turns rotateGameObject.
  onModel_ = parent &&
             ((rotateGameObject && parent == rotateGameObject.Get()) || (RTTextureObj && parent == RTTextureObj.Get()));
}

void TrivvetRotateController::Rotate(QXPanRecognizer& pan) {
  if (pan.isOnOGUI || !onModel_) return;
  // Multiplying on the right turns the target about its own vertical axis. A pan of 10 to the
  // right gives -4 degrees.
  if (engine::GameObject* target = rotateGameObject.Get())
    target->GetTransform().SetRotation(target->GetTransform().Rotation() *
                                       engine::math::AngleAxis(pan.deltaTranslation.x * -0.4f, {0, 1, 0}));
}
