#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/Text.h"
#include "engine/core/Component.h"
#include "frame/GameObjectPool.h"
#include "frame/PoolCtrl.h"
#include "ui/UIImageText.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

// One pooled floating item of the battle HUD (a number, a text or a sprite mark): shows its content, then
// goes back to its pool after `DelayReleaseTime` seconds.
class BattleTextPoolCtrl : public GameBase::PoolCtrl {
 public:
  const char* TypeName() const override { return "BattleTextPoolCtrl"; }

  engine::Ref<engine::Text> textComponent;
  engine::Ref<UIImageText> ImgText;
  float DelayReleaseTime = 1;

  void SetValue(const std::string& text);
  // Draws |val| with the sprite digits; the lowest int shows as 2147483648.
  void SetImageNum(int val);
  void SetSprite(int spriteId);
};

// The battle's floating numbers and words over the fighters, each kind from its own pool. Damage numbers on
// one fighter stack by `m_damageOffset` until ResetDamageOffset.
class TextHPValueCtrl : public engine::Component {
 public:
  using PoolPtr = std::shared_ptr<GameBase::GameObjectPool>;
  const char* TypeName() const override { return "TextHPValueCtrl"; }

  engine::Ref<engine::GameObjectTemplate> m_kTextDamage;
  PoolPtr kTextDamagePool;
  engine::Ref<engine::GameObjectTemplate> m_kTextRecover;
  PoolPtr kTextRecoverPool;
  engine::Ref<engine::GameObjectTemplate> m_kTextCritical;
  PoolPtr kTextCriticalPool;
  engine::Ref<engine::GameObjectTemplate> m_kTextAbsorb;
  PoolPtr kTextAbsorbPool;
  engine::Ref<engine::GameObjectTemplate> m_kImgDefense;
  PoolPtr kImgDefensePool;
  engine::Ref<engine::GameObjectTemplate> m_kTextSkillDescribe;
  PoolPtr kTextSkillDescribePool;
  engine::Ref<engine::GameObjectTemplate> m_kTextBuffBenefit;
  PoolPtr kTextBuffBenefitPool;
  engine::Ref<engine::GameObjectTemplate> m_kTextBuffHarmful;
  PoolPtr kTextBuffHarmfulPool;
  engine::Ref<engine::GameObjectTemplate> m_kImageBuffIcon;
  PoolPtr kImageBuffIconPool;
  int m_BuffRoundMax = 100;
  engine::Vector3 m_damageOffset{0.f};

  // Pool names of the nine kinds, in field order.
  static constexpr const char* kPoolNames[] = {"Text_Damage",      "Text_Recover",     "Text_Critical",
                                               "Text_Absorb",      "Img_Defense",      "Text_SkillDescribe",
                                               "Text_BuffBenefit", "Text_BuffHarmful", "Image_BuffIcon"};

  // Makes (or joins) the nine pools under this object.
  void SetPoolItemData();
  void ResetDamageOffset() { _beginPosDict.clear(); }
  // Each shows one item over `parent`; nothing without a parent or a pool.
  void DisplayTextDamage(int damage, engine::GameObject* parent);
  void DisplayTextRecover(int recover, engine::GameObject* parent);
  void DisplayTexCritical(int critical, engine::GameObject* parent);
  void DisplayTexAbsorb(const std::string& strAbsorb, engine::GameObject* parent);
  void DisplayTexSkillDescribe(const std::string& strSkillDescribe, engine::GameObject* parent);
  void DisplayImgDefense(int spriteId, engine::GameObject* parent);
  // The SKILL text of that id.
  void DisplayTexBuffBenefit(int strBuffBenefit, engine::GameObject* parent);
  void DisplayTexBuffHarmful(int strBuffHarmful, engine::GameObject* parent);
  // Clears the pools this HUD holds (not immediately) and forgets them; also run when the object goes.
  void OnDestroy() override;

 private:
  // Spawns one item of `pool` at `position` with the parent's rotation, ready for its content.
  BattleTextPoolCtrl* Show(const PoolPtr& pool, engine::GameObject* parent, const engine::Vector3& position,
                           bool attach = false);
  BattleTextPoolCtrl* Show(const PoolPtr& pool, engine::GameObject* parent);

  std::unordered_map<int64_t, int> _beginPosDict;  // by target instance id
};
