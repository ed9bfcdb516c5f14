#include "engine/canvas/Image.h"
#include "engine/world/Camera.h"
#include "engine/world/Physics.h"
#include "scene/RTCameraCtrl.h"
#include "scene/SceneDollBase.h"
#include "tests/scene/DollFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

class DollControlTest : public testing_support::DollFixture {
 protected:
  void SetUp() override {
    DollFixture::SetUp();
    scene_ = E().CreateObject("Scene")->AddComponent<SceneDollBase>();
  }
  DollControl* Add(const std::string& node, const std::string& model = "Mossling",
                   DollTypeEnum type = DollTypeEnum::Player, bool agent = false, bool collider = false) {
    return scene_->AddModelDollAsync(model, 100, node, nullptr, {1, 0, 2}, type, agent, false, collider,
                                     [this, node](DollControl*) { loaded_.push_back(node); });
  }

  SceneDollBase* scene_ = nullptr;
  std::vector<std::string> loaded_;
};

// A second add under the same node name returns the first doll and never calls its own callback.
TEST_F(DollControlTest, AddTwiceGivesTheFirstDoll) {
  DollControl* a = Add("hero");
  DollControl* b = scene_->AddModelDollAsync("Hero", 100, "hero", nullptr, {}, DollTypeEnum::Player, false, false,
                                             false, [this](DollControl*) { loaded_.push_back("second"); });
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->GetGameObject().Name(), "hero_doll");
  EXPECT_EQ(bundles_->pending.size(), 1u);
  Arrive();
  EXPECT_EQ(loaded_, std::vector<std::string>{"hero"});
  ASSERT_NE(a->ModelObj(), nullptr);
  EXPECT_EQ(a->ModelObj()->Name(), "Mossling");
  // The model follows the node and is not parented to it.
  EXPECT_NE(a->ModelObj()->Parent(), &a->GetGameObject());
  a->GetGameObject().GetTransform().SetPosition({5, 0, 5});
  Step();
  EXPECT_EQ(a->ModelObj()->GetTransform().Position(), Vector3(5, 0, 5));
}

// A doll of type None or without a model name loads nothing and never calls back.
TEST_F(DollControlTest, NothingToLoadNeverCallsBack) {
  DollControl* none = Add("a", "Mossling", DollTypeEnum::None);
  DollControl* empty = Add("b", "");
  EXPECT_TRUE(bundles_->pending.empty());
  Arrive();
  EXPECT_TRUE(loaded_.empty());
  EXPECT_EQ(none->PendingLoadId(), 0);
  EXPECT_EQ(empty->ModelObj(), nullptr);
}

// A removal before the model arrives still reports the arrival, and the next step releases the doll.
TEST_F(DollControlTest, RemovalBeforeArrivalReportsThenReleases) {
  DollControl* doll = Add("pet");
  engine::Ref<GameObject> node = &doll->GetGameObject();
  scene_->RemoveModelDoll("pet_doll", false, true);
  EXPECT_TRUE(scene_->Dolls().empty());
  EXPECT_EQ(scene_->PendingRemovals(), 1u);
  bundles_->AnswerAll();
  EXPECT_EQ(loaded_, std::vector<std::string>{"pet"});
  Step();
  Step();
  EXPECT_EQ(scene_->PendingRemovals(), 0u);
  EXPECT_FALSE(node);
  EXPECT_EQ(ResourceManager::PreloadDict().count("Mossling"), 0u);  // its last reference given back
  // The add-suffix flag looks up name + "_doll"; an unknown key does nothing.
  Add("cat");
  scene_->RemoveModelDoll("cat", false, true);
  EXPECT_EQ(scene_->Dolls().size(), 1u);
  scene_->RemoveModelDoll("cat", true, true);
  EXPECT_TRUE(scene_->Dolls().empty());
}

// Releasing a doll still loading cancels its load: no model ever appears and the node stays until a later
// load completes, which then releases it.
TEST_F(DollControlTest, ReleaseWhileLoadingCancels) {
  DollControl* doll = Add("npc");
  doll->Release();
  EXPECT_TRUE(doll->NeedDelete());
  Arrive();
  EXPECT_TRUE(loaded_.empty());
  EXPECT_EQ(doll->ModelObj(), nullptr);
  engine::Ref<GameObject> node = &doll->GetGameObject();
  doll->TryReCreateDoll("Hero", 100, [this](DollControl*) { loaded_.push_back("again"); });
  Arrive();
  EXPECT_TRUE(loaded_.empty());
  EXPECT_FALSE(node);
  EXPECT_EQ(ResourceManager::PreloadDict().count("Hero"), 0u);  // its last reference given back
}

// A model that cannot be pooled still calls back, without a model.
TEST_F(DollControlTest, FailedLoadStillCallsBack) {
  DollControl* doll = Add("ghost", "Nobody");
  Arrive();
  EXPECT_EQ(loaded_, std::vector<std::string>{"ghost"});
  EXPECT_EQ(doll->ModelObj(), nullptr);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "CreateActor:kPool == null"), 1);
}

// The collider comes only with the agent.
TEST_F(DollControlTest, NoColliderWithoutAnAgent) {
  DollControl* plain = Add("a", "Mossling", DollTypeEnum::Player, false, true);
  EXPECT_EQ(plain->GetGameObject().GetComponent<engine::CapsuleCollider>(), nullptr);
  EXPECT_EQ(plain->NavAgent(), nullptr);
  DollControl* walker = Add("b", "Mossling", DollTypeEnum::Player, true, true);
  ASSERT_NE(walker->NavAgent(), nullptr);
  EXPECT_FLOAT_EQ(walker->NavAgent()->radius, 0.1f);
  auto* capsule = walker->GetGameObject().GetComponent<engine::CapsuleCollider>();
  ASSERT_NE(capsule, nullptr);
  EXPECT_FLOAT_EQ(capsule->height, 1.7f);
  EXPECT_EQ(capsule->center, Vector3(0, 0.85f, 0));
  EXPECT_TRUE(walker->NavAgent()->isOnNavMesh());
}

// Release puts a UI model back on "Character" with its blob shadow and collider shown, returns it to its pool
// and destroys the node.
TEST_F(DollControlTest, ReleaseRestoresTheModel) {
  DollControl* doll = DollControl::CreateDollAsync("Mossling", 100, "ui", nullptr, {}, {}, DollTypeEnum::UIShow, false,
                                                   true, false, nullptr);
  Add("keeper");  // holds the model's pool while the first one is released
  Arrive();
  GameObject* model = doll->ModelObj();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->Layer(), Layer("UI"));
  EXPECT_EQ(doll->GetGameObject().Layer(), Layer("UI"));
  model->FindChild("Shadow")->SetActive(false);
  model->FindChild("Body")->SetActive(false);
  engine::Ref<GameObject> node = &doll->GetGameObject();
  doll->Release();
  EXPECT_EQ(model->FindChild("Body")->Layer(), Layer("Character"));
  EXPECT_TRUE(model->FindChild("Shadow")->ActiveSelf());
  EXPECT_TRUE(model->FindChild("Body")->ActiveSelf());
  Step();
  EXPECT_FALSE(node);
  EXPECT_EQ(Pools().GetPool("Mossling")->GetAvailableCount(), 1);
  // Each doll made while the material is missing looks for it again.
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "!!!m_MatNoAlpha Error: m_MatNoAlpha not find!!!"), 2);
}

// A render-texture doll gets its texture and camera when the model arrives; its image shows the texture and
// the camera renders it every frame; the release deletes the camera. The slots restart at 1 once empty.
TEST_F(DollControlTest, RenderTextureDollAndCameraSlots) {
  DollControl* doll = DollControl::CreateDollAsync("Mossling", 100, "rt", nullptr, {}, {}, DollTypeEnum::UIShowRt,
                                                   false, false, false, nullptr, true, 256, 128);
  engine::Camera* camera = RTCameraCtrl::GetRTCamrea(doll->InstanceId());
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(doll->GetGameObject().Parent(), &camera->GetGameObject());
  EXPECT_EQ(camera->GetTransform().LocalPosition(), Vector3(10, -200, 0));
  EXPECT_EQ(camera->farClipPlane, 10.f);
  auto* image = E().CreateObject("image")->AddComponent<engine::RawImage>();
  doll->SetImageRT(image, false);
  EXPECT_FALSE(image->GetGameObject().ActiveSelf());
  Arrive();
  ASSERT_NE(doll->TextureRT(), nullptr);
  EXPECT_EQ(doll->TextureRT()->width, 256);
  EXPECT_EQ(doll->TextureRT()->depth, 16);
  EXPECT_EQ(doll->ModelObj()->Layer(), Layer("UIRT"));
  Step();
  EXPECT_TRUE(image->GetGameObject().ActiveSelf());
  ASSERT_NE(image->texture(), nullptr);
  EXPECT_EQ(camera->targetTexture, doll->TextureRT());
  EXPECT_EQ(camera->cullingMask, 1 << Layer("UIRT"));
  int renders = camera->RenderCount();
  Step();
  EXPECT_EQ(camera->RenderCount(), renders + 1);

  DollControl* second = DollControl::CreateDollAsync("Hero", 100, "rt2", nullptr, {}, {}, DollTypeEnum::UIShowRt, false,
                                                     false, false, nullptr, true);
  EXPECT_EQ(RTCameraCtrl::GetRTCamreaObj(second->InstanceId())->GetTransform().LocalPosition().x, 20.f);
  doll->Release();
  EXPECT_EQ(image->texture(), nullptr);
  second->Release();
  EXPECT_EQ(RTCameraCtrl::OffsetCount(), 0);
  DollControl* third = DollControl::CreateDollAsync("Hero", 100, "rt3", nullptr, {}, {}, DollTypeEnum::UIShowRt, false,
                                                    false, false, nullptr, true);
  EXPECT_EQ(RTCameraCtrl::GetRTCamreaObj(third->InstanceId())->GetTransform().LocalPosition().x, 10.f);
  // The colour format changes only on OpenGL ES 3 devices.
  RTCameraCtrl::set_rt_texture_format(engine::RenderTextureFormat::ARGB4444);
  EXPECT_EQ(RTCameraCtrl::rt_texture_format(), engine::RenderTextureFormat::ARGB32);
  E().App().graphicsDeviceType = engine::GraphicsDeviceType::OpenGLES3;
  RTCameraCtrl::set_rt_texture_format(engine::RenderTextureFormat::ARGB4444);
  EXPECT_EQ(RTCameraCtrl::rt_texture_format(), engine::RenderTextureFormat::ARGB4444);
}

// Repeating callbacks: with a delay of 1 and an interval of 2 the first call comes at 3 s, then every 2 s;
// a delayed one fires once. Steps of 0.25 s; the frame's timers fire in the tick after their time is reached.
TEST_F(DollControlTest, DelayedAndRepeatingCallbacks) {
  std::vector<float> cd, once;
  float now = 0;
  scene_->SetCDTimeCallbackWithDelay(1, 2, [&] { cd.push_back(now); });
  scene_->SetDelayTimeCallback(1.5f, [&] { once.push_back(now); });
  scene_->SetCDTimeCallback(1, nullptr);  // a null action fires without effect
  for (int i = 0; i < 32; ++i) {
    now += 0.25f;
    Step(0.25);
  }
  EXPECT_EQ(cd, (std::vector<float>{3.25f, 5.25f, 7.25f}));
  EXPECT_EQ(once, std::vector<float>{1.75f});
  scene_->ReleaseAll();
  Steps(20, 0.25);
  EXPECT_EQ(cd.size(), 3u);
}

// Pose operations move the node (and warp the agent); the model takes the node's pose.
TEST_F(DollControlTest, PoseOperations) {
  DollControl* doll = Add("w", "Mossling", DollTypeEnum::Player, true, false);
  Arrive();
  doll->SetBornPos({3, 0, 4}, 90);
  EXPECT_NEAR(doll->GetTransform().Position().x, 3, 1e-3);
  Step();
  EXPECT_NEAR(doll->ModelObj()->GetTransform().Position().z, 4, 1e-3);
  EXPECT_NEAR(doll->ModelObj()->GetTransform().Forward().x, 1, 1e-3);
  doll->SetPosRot({-2, 0, -2}, engine::math::Identity(), true);
  EXPECT_FALSE(doll->NavAgent()->Enabled());
  doll->SetPosRot({-3, 0, -2}, engine::math::Identity(), false);
  EXPECT_TRUE(doll->NavAgent()->isOnNavMesh());
  EXPECT_EQ(doll->ModelObj()->GetTransform().Position(), Vector3(-3, 0, -2));
  doll->SetCustomCtrlModel(true, false);
  doll->SetPosOffset({1, 0, 0});
  Step();
  EXPECT_EQ(doll->ModelObj()->GetTransform().Position().x, -3);
  doll->ModelObj()->GetTransform().SetPosition({6, 0, 6});
  doll->SetCustomCtrlModel(false, true);  // the owner hands the model back: the node takes its pose
  EXPECT_NEAR(doll->GetTransform().Position().x, 6, 1e-3);
}

// A treasure dies with its opening effect; the node goes.
TEST_F(DollControlTest, TreasureDies) {
  DollControl* doll = Add("box", "Mossling", DollTypeEnum::Treasure);
  Arrive();
  engine::Ref<GameObject> node = &doll->GetGameObject();
  doll->Die(true);
  EXPECT_EQ(effects_.calls, std::vector<std::string>{"BCommon_Box_Gold 2.000000"});
  EXPECT_NE(DollControl::TreasureEff(), nullptr);
  Step();
  EXPECT_FALSE(node);
}

}  // namespace
