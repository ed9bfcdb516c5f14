/*
 * Registers, by type name, the functions that build HUD and hand-card components from JSON
 * descriptions. Each maker adds its component to the given object, copies the settings it knows
 * and returns the component. A missing plain value keeps the default from the class, since the
 * member's current value is passed as the fallback. References to other objects go through
 * SceneFile::ReferTo, which is given the component and the member to fill. Script callbacks are
 * not part of the description and have to be set in code.
 */
#include "battle/HudComponentTypes.h"

#include "battle/HPBarFollow.h"
#include "battle/HandCard.h"
#include "battle/TextHPValueCtrl.h"
#include "engine/assets/InlineTemplates.h"
#include "engine/core/JsonValues.h"
#include "engine/core/SceneFile.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::SceneFile;
using nlohmann::json;

// {"m_damageOffset": [x, y, z], "m_kTextDamage" ... "m_kImageBuffIcon": {"template": description}}
Component* MakeHud(GameObject& o, const json& p) {
  auto* c = o.AddComponent<TextHPValueCtrl>();
  c->m_damageOffset = engine::json::Vec3(p, "m_damageOffset", c->m_damageOffset);
  // A key that is present with a value of the wrong type does not fall back to the default:
  // json::value throws.
  c->m_BuffRoundMax = p.value("m_BuffRoundMax", c->m_BuffRoundMax);
  using T = TextHPValueCtrl;
  // Pairs each key with the member it fills, so a further template needs just one more row here.
  const std::pair<const char*, engine::Ref<engine::GameObjectTemplate> T::*> templates[] = {
      {"m_kTextDamage", &T::m_kTextDamage},           {"m_kTextRecover", &T::m_kTextRecover},
      {"m_kTextCritical", &T::m_kTextCritical},       {"m_kTextAbsorb", &T::m_kTextAbsorb},
      {"m_kImgDefense", &T::m_kImgDefense},           {"m_kTextSkillDescribe", &T::m_kTextSkillDescribe},
      {"m_kTextBuffBenefit", &T::m_kTextBuffBenefit}, {"m_kTextBuffHarmful", &T::m_kTextBuffHarmful},
      {"m_kImageBuffIcon", &T::m_kImageBuffIcon},
  };
  // An absent key leaves the member as the class set it up, and no template is made for it.
  for (auto [key, field] : templates)
    if (p.contains(key)) c->*field = engine::InlineTemplates::Hold(o, p[key]);
  return c;
}

// {"receivingObject": ref} and the callbacks' integer parameters by their names.
template <class C>
void ReadParams(C* c, const json& p, std::initializer_list<std::pair<const char*, int C::*>> params) {
  // Reads the integers only; a maker whose component has a receivingObject resolves that reference
  // itself.
  for (auto [key, field] : params) c->*field = p.value(key, c->*field);
}

}  // namespace

void RegisterHudComponentTypes() {
  engine::ComponentTypes::Register("TextHPValueCtrl", MakeHud);
  // {"textComponent": ref, "ImgText": ref, "DelayReleaseTime"}
  engine::ComponentTypes::Register("BattleTextPoolCtrl", [](GameObject& o, const json& p) -> Component* {
    auto* c = o.AddComponent<BattleTextPoolCtrl>();
    c->DelayReleaseTime = p.value("DelayReleaseTime", c->DelayReleaseTime);
    SceneFile::ReferTo(p, "textComponent", c, &BattleTextPoolCtrl::textComponent);
    SceneFile::ReferTo(p, "ImgText", c, &BattleTextPoolCtrl::ImgText);
    return c;
  });
  // {"FollowGameObject": ref, "offsetY"}
  engine::ComponentTypes::Register("HPBarFollow", [](GameObject& o, const json& p) -> Component* {
    auto* c = o.AddComponent<HPBarFollow>();
    // The value is only stored: HPBarFollow::Update does not add it to the bar's position.
    c->offsetY = p.value("offsetY", c->offsetY);
    // Without a followed object the bar stays where it is, as Update returns before placing it.
    SceneFile::ReferTo(p, "FollowGameObject", c, &HPBarFollow::FollowGameObject);
    return c;
  });
  engine::ComponentTypes::Register("HpBarFollow3DGameObject", [](GameObject& o, const json& p) -> Component* {
    auto* c = o.AddComponent<HpBarFollow3DGameObject>();
    // LateUpdate adds this to the parent's world position, so it is in world units and does not
    // turn or scale with the parent.
    c->offset = engine::json::Vec3(p, "offset", c->offset);
    return c;
  });
  // Takes no settings, as the start value comes from SetStartTime. Without that call the count
  // starts at 0 and the first step past time 0 makes it -1, after which Update writes no text.
  engine::ComponentTypes::Register(
      "BattleCountDown", [](GameObject& o, const json&) -> Component* { return o.AddComponent<BattleCountDown>(); });
  engine::ComponentTypes::Register("ClickHandCard", [](GameObject& o, const json& p) -> Component* {
    auto* c = o.AddComponent<ClickHandCard>();
    SceneFile::ReferTo(p, "receivingObject", c, &ClickHandCard::receivingObject);
    ReadParams<ClickHandCard>(c, p,
                              {{"OnPointerClickParam1", &ClickHandCard::OnPointerClickParam1},
                               {"OnPointerClickParam2", &ClickHandCard::OnPointerClickParam2},
                               {"OnPointerEnterParam1", &ClickHandCard::OnPointerEnterParam1},
                               {"OnPointerEnterParam2", &ClickHandCard::OnPointerEnterParam2},
                               {"OnPointerExitParam1", &ClickHandCard::OnPointerExitParam1},
                               {"OnPointerExitParam2", &ClickHandCard::OnPointerExitParam2}});
    return c;
  });
  // {"hasScroll", "isDragX", "isDragY", "minDragOffset", "maxConstraintOffset", "isSelf", "DragParam",
  //  "DropParam", "m_Parent": ref}
  engine::ComponentTypes::Register("DragHandCard", [](GameObject& o, const json& p) -> Component* {
    auto* c = o.AddComponent<DragHandCard>();
    c->hasScroll = p.value("hasScroll", c->hasScroll);
    c->isDragX = p.value("isDragX", c->isDragX);
    c->isDragY = p.value("isDragY", c->isDragY);
    // This and maxConstraintOffset matter only when an axis is switched off, because AxisTest
    // accepts every drag while both are on.
    c->minDragOffset = p.value("minDragOffset", c->minDragOffset);
    c->maxConstraintOffset = p.value("maxConstraintOffset", c->maxConstraintOffset);
    c->isSelf = p.value("isSelf", c->isSelf);
    ReadParams<DragHandCard>(c, p, {{"DragParam", &DragHandCard::DragParam}, {"DropParam", &DragHandCard::DropParam}});
    // Without a parent, a copied icon goes under the card itself, and a card dragged as itself
    // keeps its place in the tree.
    SceneFile::ReferTo(p, "m_Parent", c, &DragHandCard::m_Parent);
    return c;
  });
  engine::ComponentTypes::Register("DropHandCard", [](GameObject& o, const json& p) -> Component* {
    auto* c = o.AddComponent<DropHandCard>();
    // Filled in only after AddComponent, so an OnEnable run by then has no highlight to hide;
    // Start calls it again for that reason.
    SceneFile::ReferTo(p, "receivingObject", c, &DropHandCard::receivingObject);
    ReadParams<DropHandCard>(c, p,
                             {{"DropParam", &DropHandCard::DropParam},
                              {"OnPointerEnterParam1", &DropHandCard::OnPointerEnterParam1},
                              {"OnPointerEnterParam2", &DropHandCard::OnPointerEnterParam2},
                              {"OnPointerExitParam1", &DropHandCard::OnPointerExitParam1},
                              {"OnPointerExitParam2", &DropHandCard::OnPointerExitParam2}});
    return c;
  });
}
