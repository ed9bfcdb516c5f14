#include "scene/ShowCharacterModel.h"

#include "engine/core/Engine.h"
#include "engine/core/ProcessState.h"
#include "engine/gestures/Gestra.h"
#include "engine/gestures/QXPanRecognizer.h"
#include "engine/world/Camera.h"
#include "engine/world/Physics.h"
#include "ui/UIManager.h"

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
  if (dcModel) {
    if (modelName == lastModelName) return;
    HidePlayerModel();
  }
  DollControl* doll =
      DollControl::CreateDollAsync(modelName, scalePercent, nodeName, parent, engine::Vector3(0.f),
                                   engine::Vector3(0.f), DollTypeEnum::UIShow, false, true, false, [](DollControl*) {});
  if (!doll) return;
  engine::GameObject& node = doll->GetGameObject();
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

TrivvetRotateController::~TrivvetRotateController() {
  if (mPanRecognizer) Gestra::removeGestureRecognizer(mPanRecognizer.get());
}

void TrivvetRotateController::OnEnable() {
  if (!mPanRecognizer) {
    mPanRecognizer = std::make_unique<QXPanRecognizer>(0.5f);
    mPanRecognizer->gestureRecognizedEvent.Add([this](QXPanRecognizer& pan) { Rotate(pan); });
    mPanRecognizer->gestureCompleteEvent.Add([this](QXPanRecognizer&) {
      panning_ = false;
      onModel_ = false;
    });
  }
  Gestra::addGestureRecognizer(mPanRecognizer.get());
}

void TrivvetRotateController::OnDisable() {
  if (mPanRecognizer) Gestra::removeGestureRecognizer(mPanRecognizer.get());
  panning_ = onModel_ = false;
}

void TrivvetRotateController::HitTest(engine::Vector2 screen) {
  onModel_ = false;
  engine::Camera* main = engine::Camera::main();
  if (!main) return;
  engine::RaycastHit hit;
  auto parentOf = [](const engine::RaycastHit& h) { return h.collider->GetGameObject().Parent(); };
  if (engine::Physics::Raycast(main->ScreenPointToRay({screen, 0}), hit)) {
    onModel_ = rotateGameObject && parentOf(hit) == rotateGameObject.Get();
    return;
  }
  if (!CanUICamera) return;
  UIManager* ui = UIManager::GetInst();
  engine::Camera* uiCamera = ui ? ui->UICamera() : nullptr;
  if (!uiCamera || !engine::Physics::Raycast(uiCamera->ScreenPointToRay({screen, 0}), hit)) return;
  engine::GameObject* parent = parentOf(hit);
  onModel_ = parent &&
             ((rotateGameObject && parent == rotateGameObject.Get()) || (RTTextureObj && parent == RTTextureObj.Get()));
}

void TrivvetRotateController::Rotate(QXPanRecognizer& pan) {
  if (!panning_) {
    panning_ = true;
    HitTest(pan.startPoint());
  }
  if (pan.isOnOGUI || !onModel_) return;
  if (engine::GameObject* target = rotateGameObject.Get())
    target->GetTransform().SetRotation(target->GetTransform().Rotation() *
                                       engine::math::AngleAxis(pan.deltaTranslation.x * -0.4f, {0, 1, 0}));
}
