#include "engine/gestures/Gestra.h"
#include "engine/input/Input.h"
#include "engine/world/Camera.h"
#include "engine/world/Physics.h"
#include "engine/world/WorldComponentTypes.h"
#include "engine/core/SceneFile.h"
#include "scene/SceneComponentTypes.h"
#include "scene/ShowCharacterModel.h"
#include "tests/scene/DollFixture.h"

#include <algorithm>
#include <cmath>

namespace {

using engine::GameObject;
using engine::Vector3;

class ShowCharacterModelTest : public testing_support::DollFixture {
 protected:
  ~ShowCharacterModelTest() override {
    Gestra::removeAllGestureRecognizers();
    Gestra::SetUIHitTest(nullptr);
  }
  // A model with a 2-unit box 10 units before the main camera on an 800 x 600 screen, and its rotator: made
  // in code, or described in a scene file with the rotator on the model's parent.
  struct Turntable {
    GameObject* model;
    GameObject* hit;
    TrivvetRotateController* rotate;
  };
  Turntable MakeTurntable(bool described = false) {
    E().App().dpi = 160;
    E().App().screenWidth = 800;
    E().App().screenHeight = 600;
    Gestra::instance();
    MakeMainCamera()->GetTransform().SetPosition({0, 0, -10});
    Turntable t{};
    if (described) {
      engine::RegisterWorldComponentTypes();
      RegisterSceneComponentTypes();
      GameObject* viewer = engine::SceneFile::BuildObject(E(), nlohmann::json::parse(R"({"name": "Viewer",
        "components": [{"type": "TrivvetRotateController", "rotateGameObject": {"ref": "model"}, "CanUICamera": true}],
        "children": [{"name": "model", "children": [
          {"name": "hit", "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]}]}]})"),
                                                          nullptr);
      if (!viewer) return t;
      t = {viewer->FindChild("model"), viewer->FindChild("model/hit"), viewer->GetComponent<TrivvetRotateController>()};
    } else {
      t = {E().CreateObject("model"), nullptr, nullptr};
      t.hit = E().CreateObject("hit", t.model);
      t.hit->AddComponent<engine::BoxCollider>()->size = {2, 2, 2};
      t.rotate = E().CreateObject("rotator")->AddComponent<TrivvetRotateController>();
      t.rotate->rotateGameObject = t.model;
    }
    Step();
    return t;
  }
  // How far `model` turns (degrees) in the second step of a drag from `from`: 40 pixels right, then 10.
  float Drag(engine::Input& input, GameObject* model, engine::Vector2 from) {
    input.TouchDown(0, from);
    Step();
    input.TouchMove(0, from + engine::Vector2(40, 0));
    Step();
    float before = model->GetTransform().EulerAngles().y;
    input.TouchMove(0, from + engine::Vector2(50, 0));
    Step();
    float after = model->GetTransform().EulerAngles().y;
    input.TouchUp(0);
    Steps(2);
    return std::remainder(after - before, 360.f);
  }
};

// Showing the same model again keeps the doll and loads nothing; another model replaces it.
TEST_F(ShowCharacterModelTest, SameModelKeepsTheDoll) {
  ShowCharacterModel* show = ShowCharacterModel::GetInst();
  show->ShowPlayerModel("Hero", 100, "hero_ui", nullptr);
  DollControl* first = show->Doll();
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(first->GetTransform().LocalScale().x, 2.6f);
  show->ShowPlayerModel("Hero", 100, "hero_ui", nullptr);
  EXPECT_EQ(show->Doll(), first);
  EXPECT_EQ(bundles_->pending.size(), 1u);
  show->ShowPlayerModel("Mossling", 100, "pet_ui", nullptr);
  EXPECT_NE(show->Doll(), first);
  show->HidePlayerModel();
  EXPECT_EQ(show->Doll(), nullptr);
}

// A drag starting on the model turns it by -0.4 degrees per unit to the right; one missing it does nothing.
TEST_F(ShowCharacterModelTest, DragTurnsTheModel) {
  Turntable t = MakeTurntable();
  engine::Input input(E());
  EXPECT_NEAR(Drag(input, t.model, {400, 300}), -4.f, 1e-3);
  EXPECT_NEAR(Drag(input, t.model, {40, 40}), 0.f, 1e-6);  // off the model
}

// Guards the scene-file form: a viewer described with its model gets its fields and spins it by the same drag.
TEST_F(ShowCharacterModelTest, DescribedViewerTurnsItsModel) {
  Turntable t = MakeTurntable(true);
  ASSERT_NE(t.rotate, nullptr);
  ASSERT_NE(t.model, nullptr);
  EXPECT_EQ(t.rotate->rotateGameObject.Get(), t.model);
  EXPECT_TRUE(t.rotate->CanUICamera);
  engine::Input input(E());
  EXPECT_NEAR(Drag(input, t.model, {400, 300}), -4.f, 1e-3);
}

// Whether a drag turns the model is decided where and when the first finger lands (the any-touch enter), not
// where the pan is recognised: a model that slides away under a held finger still turns, and a finger that
// lands beside the model never turns it.
TEST_F(ShowCharacterModelTest, OnModelIsDecidedWhereTheFingerLands) {
  Turntable t = MakeTurntable();
  engine::Input input(E());
  GameObject* model = t.model;
  GameObject* hit = t.hit;
  TrivvetRotateController* rotate = t.rotate;
  auto registered = [&](QXAbstractGestureRecognizer* r) {
    const auto& list = Gestra::instance()->Recognizers();
    return std::find(list.begin(), list.end(), r) != list.end();
  };
  QXAbstractGestureRecognizer* any = rotate->AnyTouch();
  QXAbstractGestureRecognizer* pan = rotate->Pan();
  EXPECT_TRUE(registered(any));
  EXPECT_TRUE(registered(pan));

  input.TouchDown(0, {400, 300});
  Step();
  hit->SetActive(false);  // the model's collider is gone before the pan starts
  input.TouchMove(0, {440, 300});
  Step();
  float before = model->GetTransform().EulerAngles().y;
  input.TouchMove(0, {450, 300});
  Step();
  EXPECT_NEAR(std::remainder(model->GetTransform().EulerAngles().y - before, 360.f), -4.f, 1e-3);
  input.TouchUp(0);
  Steps(2);

  // Lands beside the model, then drags across it: the exit of the last touch cleared the flag.
  hit->SetActive(true);
  input.TouchDown(0, {200, 300});
  Step();
  input.TouchMove(0, {400, 300});
  Step();
  before = model->GetTransform().EulerAngles().y;
  input.TouchMove(0, {420, 300});
  Step();
  EXPECT_NEAR(std::remainder(model->GetTransform().EulerAngles().y - before, 360.f), 0.f, 1e-6);
  input.TouchUp(0);
  Steps(2);

  rotate->GetGameObject().SetActive(false);
  EXPECT_FALSE(registered(any));
  EXPECT_FALSE(registered(pan));
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
}

}  // namespace
