#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/assets/Resources.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasComponentTypes.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectMask2D.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneFile.h"
#include "engine/world/Renderer.h"
#include "frame/DelayTimeRemove.h"
#include "tests/support/EngineFixture.h"
#include "ui/AddGUIOverlayShader.h"
#include "ui/EffectMask.h"
#include "ui/EffectPlayer.h"
#include "ui/MaterialHolder.h"
#include "ui/UIComponentTypes.h"
#include "ui/UIImageMirror.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

namespace {

using namespace engine;

// A canvas "UICanvas" with the package's materials.
class EffectsTest : public testing_support::EngineFixture {
 protected:
  EffectsTest() {
    Resources::SetRoot("content/package");
    canvas_ = E().CreateObject("UICanvas");
    canvas_->AddComponent<Canvas>();
  }
  GameObject* Ui(const char* name, GameObject* parent, Vector2 size) {
    GameObject* o = E().CreateObject(name, parent);
    RectTransform::Ensure(*o)->SetSizeDelta(size);
    return o;
  }
  // An effect root 65 wide with two particle systems on one child and a graphic.
  GameObject* Effect(GameObject* parent, EffectMask** mask) {
    GameObject* root = Ui("Effect", parent, {65, 65});
    GameObject* particles = E().CreateObject("Particles", root);
    particles->AddComponent<ParticleSystem>()->renderer()->SetMaterial(std::make_shared<Material>("fx", "Particle"));
    E().CreateObject("Sub", particles)->AddComponent<ParticleSystem>();
    Ui("Label", root, {10, 10})->AddComponent<Text>();
    *mask = root->AddComponent<EffectMask>();
    return root;
  }

  GameObject* canvas_;
};

// Guards ICON mode under a mask: the stencil values, the scale by width / 130 and back, the clip rectangle
// and the mask's material.
TEST_F(EffectsTest, EffectMaskScalesAndClips) {
  GameObject* view = Ui("View", canvas_, {300, 200});
  view->AddComponent<RectMask2D>();
  EffectMask* mask;
  GameObject* root = Effect(Ui("Cell", view, {100, 100}), &mask);
  std::shared_ptr<Material> shared = root->FindChild("Particles")->GetComponent<ParticleSystemRenderer>()->materials[0];
  Step();
  ASSERT_TRUE(mask->IsDone());
  GameObject* particles = root->FindChild("Particles");
  EXPECT_FLOAT_EQ(particles->GetTransform().LocalScale().x, 0.5f);
  EXPECT_FLOAT_EQ(root->FindChild("Particles/Sub")->GetTransform().LocalScale().x, 0.5f);
  Material* own = particles->GetComponent<ParticleSystemRenderer>()->material();
  EXPECT_NE(own, shared.get());
  EXPECT_EQ(own->GetFloat("_StencilComp"), 4.f);
  EXPECT_EQ(own->GetFloat("_Stencil"), 2.f);
  auto* label = root->FindChild("Label")->GetComponent<Text>();
  EXPECT_TRUE(label->clipEnabled());
  EXPECT_EQ(label->clipRect(), (Rect{-150, -100, 300, 200}));
  auto* maskImage = view->GetComponent<Image>();
  ASSERT_TRUE(maskImage);
  EXPECT_FALSE(maskImage->raycastTarget);
  EXPECT_EQ(maskImage->material()->name, "Material/UI_PSMask");
  root->SetActive(false);
  EXPECT_FLOAT_EQ(particles->GetTransform().LocalScale().x, 1.f);
  EXPECT_FLOAT_EQ(root->FindChild("Particles/Sub")->GetTransform().LocalScale().x, 1.f);
}

// Guards the scene-file form: a described rect mask is the mask an effect described below it finds, so the
// effect's text is clipped to the view and the mask holder gets the particle-mask image.
TEST_F(EffectsTest, EffectMaskFindsADescribedRectMask) {
  RegisterCanvasComponentTypes();
  RegisterUIComponentTypes();
  GameObject* view = SceneFile::BuildObject(E(), nlohmann::json::parse(R"({"name": "View", "components": [
      {"type": "RectTransform", "sizeDelta": [300, 200]}, {"type": "RectMask2D"}],
    "children": [{"name": "Effect", "components": [
        {"type": "RectTransform", "sizeDelta": [65, 65]}, {"type": "EffectMask", "maskMode": 1}],
      "children": [{"name": "Label", "components": [{"type": "Text"}]}]}]})"),
                                            canvas_);
  ASSERT_NE(view, nullptr);
  Step();
  auto* label = view->FindChild("Effect/Label")->GetComponent<Text>();
  EXPECT_TRUE(label->clipEnabled());
  EXPECT_EQ(label->clipRect(), (Rect{-150, -100, 300, 200}));
  auto* maskImage = view->GetComponent<Image>();
  ASSERT_TRUE(maskImage);
  EXPECT_EQ(maskImage->material()->name, "Material/UI_PSMask");
}

// Guards OTHER mode without a mask: no scaling, the unmasked stencil values, clipping off.
TEST_F(EffectsTest, EffectMaskWithoutMask) {
  EffectMask* mask;
  GameObject* root = Effect(canvas_, &mask);
  mask->maskMode = MaskMode::OTHER;
  Step();
  GameObject* particles = root->FindChild("Particles");
  EXPECT_FLOAT_EQ(particles->GetTransform().LocalScale().x, 1.f);
  EXPECT_EQ(particles->GetComponent<ParticleSystemRenderer>()->material()->GetFloat("_StencilComp"), 8.f);
  EXPECT_FALSE(root->FindChild("Label")->GetComponent<Text>()->clipEnabled());
}

// Guards the wait for the parent's opening animation: the set-up runs once its state has played through.
TEST_F(EffectsTest, EffectMaskWaitsForTheParentAnimator) {
  GameObject* panel = Ui("Panel", canvas_, {400, 400});
  auto* animator = panel->AddComponent<Animator>();
  animator->SetRuntimeAnimatorController(AnimatorController::FromDescription(
      nlohmann::json::parse(R"({"name": "Open", "states": [{"name": "Open", "length": 0.5}]})")));
  EffectMask* mask;
  Effect(panel, &mask);
  Steps(3, 0.1);
  EXPECT_FALSE(mask->IsDone());
  Steps(4, 0.1);
  EXPECT_TRUE(mask->IsDone());
}

// A player at (0, 0, 1) flying to (100, 0, 1) over (50, 50, 1), with its three effects and icon.
class EffectPlayerTest : public testing_support::EngineFixture {
 protected:
  EffectPlayerTest() {
    root_ = E().CreateObject("Player");
    root_->GetTransform().SetPosition({0, 0, 1});
    root_->AddComponent<Animator>();
    icon_ = E().CreateObject("Image_Icon", root_);
    hold_ = E().CreateObject("Hold", root_);
    move_ = E().CreateObject("Move", root_);
    highlight_ = E().CreateObject("Highlight", root_);
    highlight_->AddComponent<DelayTimeRemove>();
    GameObject* mid = E().CreateObject("Mid");
    mid->GetTransform().SetPosition({50, 50, 1});
    GameObject* to = E().CreateObject("To");
    to->GetTransform().SetPosition({100, 0, 1});
    player_ = root_->AddComponent<EffectPlayer>();
    player_->holdEffect = hold_;
    player_->moveEffect = move_;
    player_->highlightEffect = highlight_;
    player_->intervalTrans = mid;
    player_->toTrans = to;
    Step(0.05);
  }
  GameObject *root_, *icon_, *hold_, *move_, *highlight_;
  EffectPlayer* player_;
};

// Guards a whole play: hold, 20 legs of playTime / 20, the highlight, then off and back at the start.
TEST_F(EffectPlayerTest, PlaysHoldFlightAndHighlight) {
  ASSERT_EQ(player_->Points().size(), 20u);
  EXPECT_NEAR(player_->Points()[9].y, 25.f, 1e-3f);  // t = 0.5: 2 × 0.25 × 50
  EXPECT_EQ(player_->Points().back(), Vector3(100, 0, 1));
  EXPECT_FALSE(hold_->ActiveSelf());
  player_->PlayEffect(9, 9, 9, 2.f, 0.5f, 0.3f);
  EXPECT_TRUE(hold_->ActiveSelf());
  EXPECT_TRUE(icon_->ActiveSelf());
  EXPECT_TRUE(root_->GetComponent<Animator>()->Enabled());
  Steps(10, 0.05);  // the hold ends
  Step(0.05);
  EXPECT_FALSE(hold_->ActiveSelf());
  EXPECT_FALSE(icon_->ActiveSelf());
  EXPECT_TRUE(move_->ActiveSelf());
  Steps(2, 0.05);  // one leg of 0.1 s
  EXPECT_NEAR(root_->GetTransform().Position().x, player_->Points()[0].x, 1e-3f);
  Steps(38, 0.05);
  EXPECT_FALSE(move_->ActiveSelf());
  EXPECT_TRUE(highlight_->ActiveSelf());
  EXPECT_EQ(root_->GetTransform().Position(), Vector3(100, 0, 1));
  Steps(8, 0.05);
  EXPECT_TRUE(player_->IsPlayFinish());
  EXPECT_FALSE(root_->ActiveSelf());
  EXPECT_EQ(root_->GetTransform().Position(), Vector3(0, 0, 1));
}

// Guards the flight's length at 50 frames a second: playTime 2 takes 2 s, 20 legs of 0.1 s (five frames
// each), so the highlight shows in the hundredth frame of the flight and not before.
TEST_F(EffectPlayerTest, FlightOfPlayTimeTwoTakesTwoSecondsAtFiftyFrames) {
  player_->PlayEffect(0, 0, 0, 2.f, 0.f, 0.3f);
  Step(0.02);  // the hold's zero wait ends and the first leg begins
  ASSERT_TRUE(move_->ActiveSelf());
  Steps(99, 0.02);
  EXPECT_FALSE(highlight_->ActiveSelf());
  Step(0.02);
  EXPECT_TRUE(highlight_->ActiveSelf());
  EXPECT_EQ(root_->GetTransform().Position(), Vector3(100, 0, 1));
}

// Guards the interruption: disabled in flight, it snaps back and never shows the highlight.
TEST_F(EffectPlayerTest, DisabledInFlightSnapsBack) {
  player_->PlayEffect(0, 0, 0, 2.f, 0.f, 0.3f);
  Steps(10, 0.05);
  ASSERT_TRUE(move_->ActiveSelf());
  ASSERT_NE(root_->GetTransform().Position(), Vector3(0, 0, 1));
  player_->SetEnabled(false);
  EXPECT_TRUE(player_->IsHideByOthers());
  EXPECT_FALSE(root_->ActiveSelf());
  EXPECT_FALSE(move_->ActiveSelf());
  EXPECT_EQ(root_->GetTransform().Position(), Vector3(0, 0, 1));
  player_->SetEnabled(true);
  root_->SetActive(true);
  Steps(60, 0.05);
  EXPECT_FALSE(highlight_->ActiveSelf());
  EXPECT_FALSE(player_->IsPlayFinish());
  EXPECT_EQ(root_->GetTransform().Position(), Vector3(0, 0, 1));
}

// Guards the material switch by index, out of range refused.
TEST_F(EffectsTest, MaterialHolderSwitchesByIndex) {
  auto* renderer = E().CreateObject("R")->AddComponent<MeshRenderer>();
  auto* holder = renderer->GetGameObject().AddComponent<MaterialHolder>();
  auto a = std::make_shared<Material>("a"), b = std::make_shared<Material>("b");
  holder->Mats = {a, b};
  holder->SetRenderMat(1);
  EXPECT_FALSE(renderer->material());
  holder->Render = renderer;
  const int refused[] = {-1, 2};
  for (int idx : refused) holder->SetRenderMat(idx);
  EXPECT_FALSE(renderer->material());
  holder->SetRenderMat(1);
  EXPECT_EQ(renderer->material(), b.get());
}

// Guards the overlay material on texts and images below (inactive ones too), and its absence.
TEST_F(EffectsTest, OverlayShaderReachesTextsAndImages) {
  GameObject* root = E().CreateObject("Root");
  auto* text = E().CreateObject("T", root)->AddComponent<Text>();
  GameObject* hidden = E().CreateObject("I", root);
  auto* image = hidden->AddComponent<Image>();
  hidden->SetActive(false);
  root->AddComponent<AddGUIOverlayShader>();
  Step();
  EXPECT_EQ(text->material()->name, "Material/MatOverlay");
  EXPECT_EQ(image->material()->name, "Material/MatOverlay");
}

struct MirrorCase {
  MirrorDir dir;
  std::vector<Vector2> points;
  std::vector<int> indices;
};

// Guards the mirrored meshes of a 100 × 50 image: squeezed, then reflected along x, y or both.
TEST_F(EffectsTest, ImageMirrorReflectsTheSqueezedPicture) {
  const MirrorCase cases[] = {
      {MirrorDir::Horizontal,
       {{-50, -25}, {-50, 25}, {0, 25}, {0, -25}, {50, -25}, {50, 25}},
       {0, 1, 2, 2, 3, 0, 2, 4, 3, 2, 5, 4}},
      {MirrorDir::Vertical,
       {{-50, -25}, {-50, 0}, {50, 0}, {50, -25}, {-50, 25}, {50, 25}},
       {0, 1, 2, 2, 3, 0, 2, 1, 4, 2, 4, 5}},
      {MirrorDir::Quater,
       {{-50, -25}, {-50, 0}, {0, 0}, {0, -25}, {50, -25}, {50, 0}, {-50, 25}, {0, 25}, {50, 25}},
       {0, 1, 2, 2, 3, 0, 2, 4, 3, 2, 5, 4, 7, 1, 6, 7, 2, 1, 7, 5, 2, 7, 8, 5}},
  };
  for (const MirrorCase& c : cases) {
    GameObject* o = E().CreateObject("Mirror");
    RectTransform::Ensure(*o)->SetSizeDelta({100, 50});
    auto* image = o->AddComponent<Image>();
    o->AddComponent<UIImageMirror>()->_direction = c.dir;
    image->SetVerticesDirty();
    const UIMesh& mesh = image->GetMesh();
    std::vector<Vector2> points;
    for (const UIVertex& v : mesh.vertices) points.push_back({v.position.x, v.position.y});
    EXPECT_EQ(points, c.points) << static_cast<int>(c.dir);
    EXPECT_EQ(mesh.indices, c.indices) << static_cast<int>(c.dir);
    // A mirrored vertex keeps its source's texture coordinates.
    EXPECT_EQ(mesh.vertices[4].uv0, mesh.vertices[c.dir == MirrorDir::Vertical ? 0 : 0].uv0);
  }
}

// Guards the native size: twice the sprite along the mirrored axes.
TEST_F(EffectsTest, ImageMirrorNativeSize) {
  GameObject* o = E().CreateObject("Mirror");
  RectTransform::Ensure(*o);
  auto* image = o->AddComponent<Image>();
  image->SetSprite(Sprite::Create(std::make_shared<Texture>(Texture{"t", 40, 30})));
  auto* mirror = o->AddComponent<UIImageMirror>();
  mirror->_direction = MirrorDir::Quater;
  mirror->SetNativeSize();
  EXPECT_EQ(o->GetComponent<RectTransform>()->sizeDelta(), Vector2(80, 60));
}

}  // namespace
