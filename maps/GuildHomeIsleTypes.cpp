/*
 * Registers builders that create four scene control components from JSON, keyed by type name. Each
 * builder adds its component to the given object, fills its fields from the properties and returns
 * it. Node references go through SceneFile::ReferTo, while plain values are read directly and keep
 * the component's own defaults when absent.
 */
#include "maps/GuildHomeIsleTypes.h"

#include "engine/assets/InlineTemplates.h"
#include "engine/canvas/ScrollRect.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneFile.h"
#include "maps/GameGuildSceneControl.h"
#include "maps/GameHomeSceneControl.h"
#include "maps/IsleOfConquestSceneControl.h"
#include "maps/UIIsleCtrl.h"

#include <nlohmann/json.hpp>

using engine::Component;
using engine::GameObject;
using engine::SceneFile;
using nlohmann::json;

void RegisterGuildHomeIsleTypes() {
  engine::ComponentTypes::Register("GameGuildSceneControl", [](GameObject& o, const json& p) -> Component* {
    using C = GameGuildSceneControl;
    auto* c = o.AddComponent<C>();
    SceneFile::ReferTo(p, "m_OtherHeroRoot", c, &C::m_OtherHeroRoot);
    // The current value is passed as the default, so a missing key leaves it unchanged; a value of
    // an unfitting type makes the JSON library throw.
    c->PlayerMoveSpeed = p.value("PlayerMoveSpeed", c->PlayerMoveSpeed);
    c->PlayerMoveAcceleration = p.value("PlayerMoveAcceleration", c->PlayerMoveAcceleration);
    return c;
  });
  engine::ComponentTypes::Register("GameHomeSceneControl", [](GameObject& o, const json& p) -> Component* {
    auto* c = o.AddComponent<GameHomeSceneControl>();
    SceneFile::ReferTo(p, "m_OwnHeroRoot", c, &GameHomeSceneControl::m_OwnHeroRoot);
    SceneFile::ReferTo(p, "m_SceneObjsRoot", c, &GameHomeSceneControl::m_SceneObjsRoot);
    return c;
  });
  engine::ComponentTypes::Register("IsleOfConquestSceneControl", [](GameObject& o, const json& p) -> Component* {
    using C = IsleOfConquestSceneControl;
    auto* c = o.AddComponent<C>();
    SceneFile::ReferTo(p, "m_dollRoot", c, &C::m_dollRoot);
    c->WalkSpeed = p.value("WalkSpeed", c->WalkSpeed);
    c->DragSpeed = p.value("DragSpeed", c->DragSpeed);
    // A list in the JSON replaces the default one whole; the two are not merged.
    c->RandomHeightList = p.value("RandomHeightList", c->RandomHeightList);
    return c;
  });
  engine::ComponentTypes::Register("UIIsleCtrl", [](GameObject& o, const json& p) -> Component* {
    auto* c = o.AddComponent<UIIsleCtrl>();
    SceneFile::ReferTo(p, "_pointerParent", c, &UIIsleCtrl::_pointerParent);
    SceneFile::ReferTo(p, "_cellScroll", c, &UIIsleCtrl::_cellScroll);
    // The contains test must come first, because operator[] on a const json needs the key to
    // exist.
    if (p.contains("_pointerPrefab")) c->_pointerPrefab = engine::InlineTemplates::Hold(o, p["_pointerPrefab"]);
    return c;
  });
}
