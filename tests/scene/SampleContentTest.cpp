#include "engine/anim/AnimComponentTypes.h"
#include "engine/core/SceneFile.h"
#include "engine/storage/Files.h"
#include "engine/world/Renderer.h"
#include "engine/world/WorldComponentTypes.h"
#include "scene/CameraModule.h"
#include "scene/OrvoActorCtrl.h"
#include "scene/RoleExpressionCtrl.h"
#include "scene/SceneComponentTypes.h"
#include "scene/SubCamera.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

class SampleContentTest : public testing_support::EngineFixture {
 protected:
  SampleContentTest() {
    engine::RegisterWorldComponentTypes();
    engine::RegisterAnimComponentTypes();
    RegisterSceneComponentTypes();
  }
  engine::GameObject* Build(const std::string& path) {
    auto bytes = engine::Files::ReadBytes(path);
    if (!bytes) return nullptr;
    return engine::SceneFile::BuildObject(E(), nlohmann::json::parse(bytes->begin(), bytes->end()), nullptr);
  }
};

// Guards the sample model against content drift: every socket the actor knows is there, its clips give the
// actor name and the kinds their own clips, its face swaps, and it switches to the orthographic look.
TEST_F(SampleContentTest, SampleActorHasItsSocketsAndClips) {
  engine::GameObject* model = Build("content/bundles/sample_actor/Sample_Actor.prefab");
  ASSERT_NE(model, nullptr);
  auto* actor = model->AddComponent<OrvoActorCtrl>();
  actor->Initialize(1, 1);
  for (RootType type : {RootType::BODY, RootType::SHADOW, RootType::SALARM, RootType::CHEST, RootType::CAST,
                        RootType::HEAD, RootType::NAME_01, RootType::ROOT_BUFF, RootType::COLLIDER})
    EXPECT_NE(actor->GetRoot(type), nullptr) << actor->RootName(type);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
  AnimationCtrl* anim = actor->AnimCtrl();
  EXPECT_EQ(anim->ActorName(), "Sample");
  EXPECT_TRUE(anim->IsPlayingAnim(AnimType::IDLE));
  EXPECT_EQ(anim->AnimNames[AnimType::DIE].front(), "Ani_Sample_Death_01");
  EXPECT_EQ(anim->GetAnimLength(AnimType::DIE), 2.5f);
  Step();
  model->GetComponent<RoleExpressionCtrl>()->SetExpression(RoleExpressionType::Smile);
  engine::GameObject* face = actor->GetRoot(RootType::HEAD)->FindChild("Face");
  EXPECT_EQ(face->GetComponent<engine::Renderer>()->material()->GetTexture("_MainTex"), "Sample_Face_Smile");
  actor->OrthoGraphicMode("UI", 3);
  EXPECT_EQ(actor->GetRoot(RootType::BODY)->GetComponent<engine::Renderer>()->materials[0]->renderQueue, 4000);
}

// Guards the battle rig: its camera is the main camera with tilt, aspect and saved-pose companions, the
// module's black camera is the rig's node with the black plane below it.
TEST_F(SampleContentTest, BattleRigCarriesTheBlackCamera) {
  engine::GameObject* rig = Build("content/bundles/battlecamera/BattleCamera.prefab");
  ASSERT_NE(rig, nullptr);
  CameraModule module;
  engine::Camera* camera = module.GetCamera();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->GetGameObject().Path(), "BattleCamera/CameraNode/Camera");
  EXPECT_TRUE(camera->GetGameObject().GetComponent<GravityCameraCfg>());
  EXPECT_TRUE(camera->GetGameObject().GetComponent<AdjustCamFovCfg>()->IsAdjust());
  module.CreateBlackCamera();
  ASSERT_NE(module.BlackCamera(), nullptr);
  EXPECT_TRUE(camera->GetGameObject().FindChild("BlackCamera/Screen_Black/Plane001"));
  module.ShowBlackCamera(true);
  EXPECT_TRUE(module.BlackCamera()->GetGameObject().ActiveSelf());
}

}  // namespace
