/*
 * Shows the battle's floating numbers, words and sprite marks by spawning pooled items over a
 * fighter. SetPoolItemData must run first: it creates a pool for each row of kKinds from that
 * row's template, and until then the Display methods find null pools and show nothing. A Display
 * method picks the pool, Show spawns and readies the item, and the item's setter fills it and
 * starts its timed release. OnDestroy clears the pools through the same table.
 */
#include "battle/TextHPValueCtrl.h"

#include "engine/core/GameObject.h"
#include "frame/GameManager.h"
#include "frame/LuaHelper.h"
#include "frame/PoolModule.h"
#include "services/LanguageService.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Looked up on each call, so no pointer to the module is kept here; null when there is no game
// manager.
GameBase::PoolModule* Pools() {
  GameManager* gm = Lumbra::LuaHelper::GetGameManager();
  return gm ? gm->FindGameModule<GameBase::PoolModule>("PoolModule") : nullptr;
}

// The kinds' template and pool fields, in the order of the pool names.
using Hud = TextHPValueCtrl;
// Pointers to members, so that one loop can reach the fields of whichever TextHPValueCtrl runs it.
struct KindFields {
  engine::Ref<engine::GameObjectTemplate> Hud::*prefab;
  Hud::PoolPtr Hud::*pool;
};
constexpr KindFields kKinds[] = {
    {&Hud::m_kTextDamage, &Hud::kTextDamagePool},           {&Hud::m_kTextRecover, &Hud::kTextRecoverPool},
    {&Hud::m_kTextCritical, &Hud::kTextCriticalPool},       {&Hud::m_kTextAbsorb, &Hud::kTextAbsorbPool},
    {&Hud::m_kImgDefense, &Hud::kImgDefensePool},           {&Hud::m_kTextSkillDescribe, &Hud::kTextSkillDescribePool},
    {&Hud::m_kTextBuffBenefit, &Hud::kTextBuffBenefitPool}, {&Hud::m_kTextBuffHarmful, &Hud::kTextBuffHarmfulPool},
    {&Hud::m_kImageBuffIcon, &Hud::kImageBuffIconPool},
};
// Catches a row missing from either list, but not two rows swapped: row i must match
// kPoolNames[i], or a pool is made from another kind's template.
static_assert(std::size(kKinds) == std::size(Hud::kPoolNames));

std::string SkillText(int id) { return LanguageService::Instance().GetFromFile(TextType::SKILL, id); }

}  // namespace

void BattleTextPoolCtrl::SetValue(const std::string& text) {
  if (textComponent) textComponent->SetText(text);
  // Runs even without a text component, so an item that shows nothing still goes back to its pool.
  Release(DelayReleaseTime);
}

// The sign is dropped: -35 and 35 both show as 35, and the pool the item came from tells damage
// from healing.
void BattleTextPoolCtrl::SetImageNum(int val) {
  // In 64 bits: the magnitude of the lowest int does not fit in an int.
  if (ImgText) ImgText->SetValue(std::to_string(std::llabs(static_cast<int64_t>(val))));
  Release(DelayReleaseTime);
}

void BattleTextPoolCtrl::SetSprite(int spriteId) {
  if (ImgText) ImgText->SetSprite(spriteId);
  Release(DelayReleaseTime);
}

void TextHPValueCtrl::SetPoolItemData() {
  GameBase::PoolModule* pools = Pools();
  if (!pools) return;
  for (size_t i = 0; i < std::size(kKinds); ++i)
    this->*kKinds[i].pool =
        pools->CreatePool(kPoolNames[i], (this->*kKinds[i].prefab).Get(), 1, false, &GetGameObject(), nullptr);
}

void TextHPValueCtrl::OnDestroy() {
  GameBase::PoolModule* pools = Pools();
  for (size_t i = 0; i < std::size(kKinds); ++i) {
    PoolPtr& pool = this->*kKinds[i].pool;
    // Only the pools this HUD still holds: after a first clear the name may belong to another holder's pool.
    if (pool && pools) pools->Clear(false, kPoolNames[i]);
    // Done even when the pool module is gone, so a second OnDestroy finds null fields and clears
    // nothing.
    pool.reset();
  }
}

BattleTextPoolCtrl* TextHPValueCtrl::Show(const PoolPtr& pool, engine::GameObject* parent,
                                          const engine::Vector3& position, bool attach) {
  if (!pool || !parent) return nullptr;
  engine::GameObject* item = pool->Spawn(position, parent->GetTransform().Rotation());
  if (!item) return nullptr;
  if (attach) item->SetParent(parent);
  // Comes after SetParent, so the local scale ends at 1 under the new parent, whatever scale the
  // reused item had.
  item->GetTransform().SetLocalScale(engine::Vector3(1.f));
  auto* ctrl = item->GetComponent<BattleTextPoolCtrl>();
  if (!ctrl) return nullptr;
  // Weak, so that an item waiting for its release does not keep a dropped pool alive; once the
  // pool is gone, the function returns false.
  std::weak_ptr<GameBase::GameObjectPool> weak = pool;
  ctrl->SetReleaseFunc([weak](engine::GameObject* o) {
    auto owner = weak.lock();
    return owner && owner->UnSpawn(o);
  });
  ctrl->Initialize(false);
  return ctrl;
}

BattleTextPoolCtrl* TextHPValueCtrl::Show(const PoolPtr& pool, engine::GameObject* parent) {
  return parent ? Show(pool, parent, parent->GetTransform().Position()) : nullptr;
}

void TextHPValueCtrl::DisplayTextDamage(int damage, engine::GameObject* parent) {
  if (!parent || !kTextDamagePool) return;
  // A new fighter starts at 0. With an offset of (0, 0.5, 0) the first three hits appear 0, 0.5
  // and 1 along y from the fighter; the count stays up after the items have left.
  int& shown = _beginPosDict[parent->InstanceId()];
  engine::Vector3 at = parent->GetTransform().Position() + static_cast<float>(shown) * m_damageOffset;
  ++shown;
  if (BattleTextPoolCtrl* item = Show(kTextDamagePool, parent, at)) item->SetImageNum(damage);
}

void TextHPValueCtrl::DisplayTextRecover(int recover, engine::GameObject* parent) {
  if (BattleTextPoolCtrl* item = Show(kTextRecoverPool, parent)) item->SetImageNum(recover);
}

void TextHPValueCtrl::DisplayTexCritical(int critical, engine::GameObject* parent) {
  if (BattleTextPoolCtrl* item = Show(kTextCriticalPool, parent)) item->SetImageNum(critical);
}

void TextHPValueCtrl::DisplayTexAbsorb(const std::string& strAbsorb, engine::GameObject* parent) {
  if (BattleTextPoolCtrl* item = Show(kTextAbsorbPool, parent)) item->SetValue(strAbsorb);
}

void TextHPValueCtrl::DisplayTexSkillDescribe(const std::string& strSkillDescribe, engine::GameObject* parent) {
  // Needed ahead of Show's own check, because the parent's position is read to make the call.
  if (!parent) return;
  if (BattleTextPoolCtrl* item = Show(kTextSkillDescribePool, parent, parent->GetTransform().Position(), true))
    item->SetValue(strSkillDescribe);
}

void TextHPValueCtrl::DisplayImgDefense(int spriteId, engine::GameObject* parent) {
  if (BattleTextPoolCtrl* item = Show(kImgDefensePool, parent)) item->SetSprite(spriteId);
}

// The parameter is a text id despite its name, and the text is looked up only once an item is in
// hand.
void TextHPValueCtrl::DisplayTexBuffBenefit(int strBuffBenefit, engine::GameObject* parent) {
  if (BattleTextPoolCtrl* item = Show(kTextBuffBenefitPool, parent)) item->SetValue(SkillText(strBuffBenefit));
}

void TextHPValueCtrl::DisplayTexBuffHarmful(int strBuffHarmful, engine::GameObject* parent) {
  if (BattleTextPoolCtrl* item = Show(kTextBuffHarmfulPool, parent)) item->SetValue(SkillText(strBuffHarmful));
}
