#include "engine/world/Camera.h"
#include "engine/world/Projector.h"
#include "engine/world/Renderer.h"
#include "scene/ShadowProjector.h"
#include "scene/ShadowUtils.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/Layers.h"

namespace {

using engine::Bounds;
using engine::GameObject;
using engine::Vector3;

class ShadowProjectorTest : public testing_support::EngineFixture {
 protected:
  ShadowProjectorTest() {
    GameObject* o = E().CreateObject("ShadowProjector");
    projector_ = o->AddComponent<engine::Projector>();
    projector_->material = std::make_shared<engine::Material>("shadow", "Projector/Shadow");
    shadow_ = o->AddComponent<ShadowProjector>();
    Step();
  }
  // A model with a blob shadow child and one renderer whose box is `size` around `at`.
  GameObject* Model(Vector3 at, Vector3 size) {
    GameObject* m = E().CreateObject("Model");
    E().CreateObject("Shadow", m);
    auto* r = E().CreateObject("Body", m)->AddComponent<engine::MeshRenderer>();
    r->localBounds = {Vector3(0.f), size * 0.5f};
    r->GetTransform().SetPosition(at);
    return m;
  }
  int Layer(const char* name) { return engine::Layers::NameToLayer(name); }

  engine::Projector* projector_ = nullptr;
  ShadowProjector* shadow_ = nullptr;
};

// One model added twice lists its renderers once but its root twice; the release puts it back on "Character",
// shows the blob shadow again, and drops the texture and the camera.
TEST_F(ShadowProjectorTest, OneModelTwice) {
  GameObject* m = Model({0, 1, 0}, {1, 2, 1});
  ASSERT_TRUE(ShadowProjector::AddShadowCasterList(m, true, true));
  ASSERT_TRUE(ShadowProjector::AddShadowCasterList(m, true, false));
  EXPECT_EQ(shadow_->CasterCount(), 1u);
  EXPECT_EQ(shadow_->ChangedRootCount(), 2u);
  EXPECT_EQ(m->FindChild("Body")->Layer(), Layer("ShadowCaster"));
  EXPECT_FALSE(m->FindChild("Shadow")->ActiveSelf());
  Step();
  ASSERT_NE(shadow_->Texture(), nullptr);
  EXPECT_EQ(shadow_->Texture()->width, 256);
  EXPECT_TRUE(shadow_->LightCamera()->Enabled());
  EXPECT_EQ(projector_->material->GetTexture("_ShadowTex"), "ShadowTex");
  EXPECT_FLOAT_EQ(projector_->material->GetFloat("_shadowfactor"), 0.338f);
  EXPECT_EQ(projector_->ignoreLayers, ~(1 << Layer("ShadowReceive")));
  ShadowProjector::RemoveAllShadowCasterList();
  EXPECT_EQ(m->FindChild("Body")->Layer(), Layer("Character"));
  EXPECT_TRUE(m->FindChild("Shadow")->ActiveSelf());
  EXPECT_EQ(shadow_->Texture(), nullptr);
  EXPECT_FALSE(shadow_->LightCamera()->Enabled());
  // Without the hide flag the blob shadow stays.
  ShadowProjector::AddShadowCasterList(m, false, false);
  EXPECT_TRUE(m->FindChild("Shadow")->ActiveSelf());
}

// A flat caster (no height in the light's view) gives size 1 and aspect 1.
TEST_F(ShadowProjectorTest, FlatCaster) {
  ShadowProjector::AddShadowCasterList(Model({0, 0, 5}, {2, 0, 2}), true, true);
  Step();
  engine::Camera* camera = shadow_->LightCamera();
  EXPECT_FLOAT_EQ(camera->orthographicSize, 1.f);
  EXPECT_FLOAT_EQ(camera->aspect(), 1.f);
  EXPECT_FLOAT_EQ(projector_->orthographicSize, 1.f);
  EXPECT_FLOAT_EQ(projector_->aspectRatio, 1.f);
}

// A light straight down on a box centred at the camera: pulled back by half the box's depth, the far plane
// the full depth; the view holds the box's half sizes.
TEST_F(ShadowProjectorTest, LightStraightDown) {
  engine::Camera* camera = E().CreateObject("light")->AddComponent<engine::Camera>();
  camera->GetTransform().SetEulerAngles({90, 0, 0});
  Bounds box{{2, 1, 3}, {1.5f, 0.5f, 1}};
  ShadowUtils::SetLightCamera(box, *camera);
  Vector3 p = camera->GetTransform().Position();
  EXPECT_NEAR(p.x, 2, 1e-4);
  EXPECT_NEAR(p.y, 1.5f, 1e-4);
  EXPECT_NEAR(p.z, 3, 1e-4);
  EXPECT_NEAR(camera->farClipPlane, 1.f, 1e-4);
  EXPECT_EQ(camera->nearClipPlane, 0.f);
  EXPECT_NEAR(camera->orthographicSize, 1.f, 1e-4);
  EXPECT_NEAR(camera->aspect(), 1.5f, 1e-4);
}

// Without a "ShadowProjector" object the add answers false.
TEST_F(ShadowProjectorTest, NoProjector) {
  shadow_->GetGameObject().SetName("Other");
  EXPECT_FALSE(ShadowProjector::AddShadowCasterList(Model({0, 0, 0}, {1, 1, 1}), true, true));
}

}  // namespace
