#include "engine/gestures/Gestra.h"
#include "engine/input/Input.h"
#include "engine/world/Camera.h"
#include "engine/world/Physics.h"
#include "scene/ShowCharacterModel.h"
#include "tests/scene/DollFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

class ShowCharacterModelTest : public testing_support::DollFixture {
 protected:
  ~ShowCharacterModelTest() override {
    Gestra::removeAllGestureRecognizers();
    Gestra::SetUIHitTest(nullptr);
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
  E().App().dpi = 160;
  E().App().screenWidth = 800;
  E().App().screenHeight = 600;
  Gestra::instance();
  engine::Input input(E());
  engine::Camera* camera = MakeMainCamera();
  camera->GetTransform().SetPosition({0, 0, -10});
  GameObject* model = E().CreateObject("model");
  GameObject* hit = E().CreateObject("hit", model);
  hit->AddComponent<engine::BoxCollider>()->size = {2, 2, 2};
  auto* rotate = E().CreateObject("rotator")->AddComponent<TrivvetRotateController>();
  rotate->rotateGameObject = model;
  Step();
  auto drag = [&](engine::Vector2 from) {
    input.TouchDown(0, from);
    Step();
    input.TouchMove(0, from + engine::Vector2(40, 0));
    Step();
    float before = model->GetTransform().EulerAngles().y;
    input.TouchMove(0, from + engine::Vector2(50, 0));
    Step();
    float after = model->GetTransform().EulerAngles().y;
    input.TouchUp(0);
    Step();
    Step();
    return std::remainder(after - before, 360.f);
  };
  EXPECT_NEAR(drag({400, 300}), -4.f, 1e-3);
  EXPECT_NEAR(drag({40, 40}), 0.f, 1e-6);  // off the model
}

}  // namespace
