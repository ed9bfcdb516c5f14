#include "battle/BattleComponentTypes.h"
#include "battle/HPBarFollow.h"
#include "battle/TextHPValueCtrl.h"
#include "engine/assets/Asset.h"
#include "engine/canvas/CanvasComponentTypes.h"
#include "engine/canvas/Text.h"
#include "engine/world/Camera.h"
#include "frame/PoolModule.h"
#include "services/LanguageService.h"
#include "tests/support/FrameFixture.h"
#include "ui/UIComponentTypes.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>

namespace {

using engine::GameObject;
using engine::Vector3;

// The frame with its pools, and the HUD item templates: texts for the words, sprite digits for the numbers.
class BattleHudTest : public testing_support::FrameFixture {
 protected:
  BattleHudTest() {
    engine::RegisterCanvasComponentTypes();
    RegisterUIComponentTypes();
    RegisterBattleComponentTypes();
    StartFrame();
    hud_ = E().CreateObject("BattleHud")->AddComponent<TextHPValueCtrl>();
    hud_->m_damageOffset = {0, 0.5f, 0};
    hud_->m_kTextDamage = Template("Damage", true);
    hud_->m_kTextRecover = Template("Recover", true);
    hud_->m_kTextCritical = Template("Critical", true);
    hud_->m_kTextAbsorb = Template("Absorb", false);
    hud_->m_kImgDefense = Template("Defense", true);
    hud_->m_kTextSkillDescribe = Template("Skill", false);
    hud_->m_kTextBuffBenefit = Template("Benefit", false);
    hud_->m_kTextBuffHarmful = Template("Harmful", false);
    hud_->m_kImageBuffIcon = Template("Icon", true);
    hud_->SetPoolItemData();
    fighter_ = E().CreateObject("fighter");
    fighter_->GetTransform().SetPosition({1, 2, 3});
  }

  // An item template: a text, or sprite digits with their first image "Num".
  engine::GameObjectTemplate* Template(const std::string& name, bool digits) {
    std::string item = digits ? R"({"type": "BattleTextPoolCtrl", "ImgText": {"ref": ""}, "DelayReleaseTime": 1})"
                              : R"({"type": "BattleTextPoolCtrl", "textComponent": {"ref": ""}})";
    std::string own = digits ? R"({"type": "UIImageText"})" : R"({"type": "Text"})";
    std::string children = digits ? R"([{"name": "Num", "components": [{"type": "Image"}]}])" : "[]";
    auto description = nlohmann::json::parse(R"({"name": ")" + name + R"(", "components": [)" + own + ", " + item +
                                             R"(], "children": )" + children + "}");
    templates_.push_back(std::make_shared<engine::GameObjectTemplate>(name, description));
    return templates_.back().get();
  }
  GameBase::PoolModule& Pools() { return *gm_->FindGameModule<GameBase::PoolModule>("PoolModule"); }
  // The items of a pool now in use.
  std::vector<GameObject*> Shown(const char* pool) {
    std::vector<GameObject*> out;
    for (GameObject* o : hud_->GetGameObject().Children())
      if (o->ActiveSelf() && o->Name().rfind(pool, 0) == 0) out.push_back(o);
    return out;
  }
  static int Digits(GameObject* item) {
    int n = 0;
    for (auto& image : item->GetComponent<UIImageText>()->images())
      if (image && image->IsActiveAndEnabled()) ++n;
    return n;
  }

  std::vector<std::shared_ptr<engine::GameObjectTemplate>> templates_;
  TextHPValueCtrl* hud_ = nullptr;
  GameObject* fighter_ = nullptr;
};

// Damage numbers on one fighter stack by the offset until the reset; a number shows its magnitude.
TEST_F(BattleHudTest, DamageStacksAndShowsMagnitudes) {
  hud_->DisplayTextDamage(-250, fighter_);
  hud_->DisplayTextDamage(INT_MIN, fighter_);
  hud_->DisplayTextDamage(7, fighter_);
  std::vector<GameObject*> shown = Shown("Damage");
  ASSERT_EQ(shown.size(), 3u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(shown[i]->GetTransform().Position(), Vector3(1, 2 + 0.5f * static_cast<float>(i), 3)) << i;
  EXPECT_EQ(Digits(shown[0]), 3);   // 250, no sign
  EXPECT_EQ(Digits(shown[1]), 10);  // 2147483648
  hud_->ResetDamageOffset();
  hud_->DisplayTextDamage(1, fighter_);
  EXPECT_EQ(Shown("Damage").back()->GetTransform().Position(), Vector3(1, 2, 3));
  // Each item goes back to its pool after its second.
  Steps(70);
  EXPECT_TRUE(Shown("Damage").empty());
}

// Words: the absorb text in its own pool, skill texts ride on the fighter, buff texts come from SKILL.
TEST_F(BattleHudTest, WordsAndTheirPools) {
  EXPECT_TRUE(Pools().CheckPoolExist("Text_Absorb"));
  hud_->DisplayTexAbsorb("absorbed", fighter_);
  ASSERT_EQ(Shown("Absorb").size(), 1u);
  EXPECT_EQ(Shown("Absorb")[0]->GetComponent<engine::Text>()->text(), "absorbed");
  hud_->DisplayTexSkillDescribe("Fireball", fighter_);
  ASSERT_EQ(fighter_->Children().size(), 1u);
  EXPECT_EQ(fighter_->Children()[0]->GetComponent<engine::Text>()->text(), "Fireball");
  hud_->DisplayTexBuffBenefit(1234, fighter_);
  ASSERT_EQ(Shown("Benefit").size(), 1u);
  EXPECT_EQ(Shown("Benefit")[0]->GetComponent<engine::Text>()->text(),
            LanguageService::Instance().GetFromFile(TextType::SKILL, 1234));
  hud_->DisplayTexAbsorb("nobody", nullptr);  // no fighter: nothing
  EXPECT_EQ(Shown("Absorb").size(), 1u);
}

// Destroying the HUD clears every one of its pools.
TEST_F(BattleHudTest, DestroyingClearsThePools) {
  E().Destroy(&hud_->GetGameObject());
  Step();
  for (const char* name : TextHPValueCtrl::kPoolNames) EXPECT_FALSE(Pools().CheckPoolExist(name)) << name;
}

// The count-down shows n, n - 1, ... 0 at whole seconds of the game's fixed steps, then stays.
TEST_F(BattleHudTest, CountDown) {
  GameObject* label = E().CreateObject("CountDown");
  auto* text = label->AddComponent<engine::Text>();
  auto* countDown = label->AddComponent<BattleCountDown>();
  countDown->SetStartTime(3);
  std::vector<std::string> seen;
  for (int second = 0; second < 6; ++second) {
    Steps(60);
    seen.push_back(text->text());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"3", "2", "1", "0", "0", "0"}));
}

// A UI bar follows its fighter's screen point until 1.1 s after Delete.
TEST_F(BattleHudTest, UIBarFollowsUntilDeleted) {
  GameObject* cameraObj = E().CreateObject("Main Camera");
  cameraObj->SetTag("MainCamera");
  cameraObj->AddComponent<engine::Camera>();
  cameraObj->GetTransform().SetPosition({0, 0, -10});
  auto* bar = E().CreateObject("bar")->AddComponent<HPBarFollow>();
  bar->FollowGameObject = fighter_;
  Step();
  Vector3 screen = engine::Camera::main()->WorldToScreenPoint(fighter_->GetTransform().Position());
  EXPECT_NEAR(bar->GetTransform().Position().x, screen.x, 1e-3f);
  EXPECT_EQ(bar->GetTransform().LocalPosition().z, 0.f);
  engine::Ref<GameObject> held(&bar->GetGameObject());
  bar->Delete();
  Steps(60);
  EXPECT_TRUE(held);
  Steps(10);
  EXPECT_FALSE(held);
}

// A world bar's scale grows with the 0.4th power of its distance over the parent's scale; a parent scaled to
// nothing leaves the bar's scale as it was.
TEST_F(BattleHudTest, WorldBarScale) {
  GameObject* cameraObj = E().CreateObject("Main Camera");
  cameraObj->SetTag("MainCamera");
  cameraObj->AddComponent<engine::Camera>();
  GameObject* parent = E().CreateObject("fighterRoot");
  parent->GetTransform().SetPosition({0, 0, 10});
  auto* bar = E().CreateObject("bar3d", parent)->AddComponent<HpBarFollow3DGameObject>();
  Step();
  EXPECT_NEAR(bar->GetTransform().LocalScale().x, 0.00754f, 1e-5f);
  parent->GetTransform().SetLocalScale(Vector3(2.f));
  bar->SetTransformOffset({0, 1, 0});
  Step();
  float atTwo = bar->GetTransform().LocalScale().x;
  EXPECT_NEAR(atTwo, std::pow(std::sqrt(101.f), 0.4f) * 0.003f / 2, 1e-6f);
  EXPECT_NEAR(bar->GetTransform().Position().y, 1.f, 1e-5f);
  parent->GetTransform().SetLocalScale(Vector3(0.f));
  Step();
  EXPECT_EQ(bar->GetTransform().LocalScale().x, atTwo);
  EXPECT_EQ(bar->m_scaleOffset, 0.f);
}

}  // namespace
