#include "scene/RoleExpressionCtrl.h"

#include "engine/core/SceneFile.h"
#include "engine/world/Renderer.h"
#include "engine/world/WorldComponentTypes.h"
#include "scene/SceneComponentTypes.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

class RoleExpressionCtrlTest : public testing_support::EngineFixture {};

// Guards the face swap: the expression's textures land on the face's own material (a repeated expression
// keeps its first entry), a missing expression is logged and leaves the face as it was.
TEST_F(RoleExpressionCtrlTest, SwapsTheFaceTextures) {
  engine::RegisterWorldComponentTypes();
  RegisterSceneComponentTypes();
  engine::GameObject* model = engine::SceneFile::BuildObject(E(), nlohmann::json::parse(R"({"name": "hero",
      "children": [{"name": "Face", "components": [{"type": "MeshRenderer", "materials": [{"name": "face"}]}]}],
      "components": [{"type": "RoleExpressionCtrl", "faceRoot": "Face", "expressions": [
        {"expType": 0, "mainTex": "face_n", "normalTex": "face_n_bump"},
        {"expType": 1, "mainTex": "face_s", "normalTex": "face_s_bump"},
        {"expType": 1, "mainTex": "face_x", "normalTex": "face_x_bump"}]}]})"),
                                                             nullptr);
  ASSERT_NE(model, nullptr);
  Step();
  auto* ctrl = model->GetComponent<RoleExpressionCtrl>();
  engine::Material* face = model->FindChild("Face")->GetComponent<engine::Renderer>()->material();
  ctrl->SetExpression(RoleExpressionType::Smile);
  EXPECT_EQ(face->GetTexture("_MainTex"), "face_s");
  EXPECT_EQ(face->GetTexture("_BumpMap"), "face_s_bump");
  ctrl->SetExpression(RoleExpressionType::Num);
  EXPECT_EQ(face->GetTexture("_MainTex"), "face_s");
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "[RoleExpressionCtrl]no expression 2"), 1);
}

}  // namespace
