/*
 * Teaches the component registry how to build the widgets from JSON. Each registered function gets
 * or adds the component on the given object, copies any settings out of the description, hands
 * references to SceneFile and returns the component. A reference may be filled in after the
 * function has returned, so nothing here reads one back. The type names and keys are the file
 * format: a C++ member can be renamed freely, but changing a string leaves existing data unread.
 */
#include "ui/WidgetComponentTypes.h"

#include "engine/canvas/CanvasComponentTypes.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/world/Camera.h"
#include "engine/core/JsonValues.h"
#include "engine/world/WorldComponentTypes.h"
#include "ui/AdjustRotateUIObj.h"
#include "ui/AutoLayoutGridView.h"
#include "ui/ComponentTypeHelpers.h"
#include "ui/CountDownTimer.h"
#include "ui/DropDownHelper.h"
#include "ui/EffectMask.h"
#include "ui/EffectPlayer.h"
#include "ui/LanguageText.h"
#include "ui/MaterialHolder.h"
#include "ui/SmallWidgets.h"
#include "ui/SpriteButton.h"
#include "ui/UIAutoScrollText.h"
#include "ui/UIDisplayOneByOne.h"
#include "ui/UIImageMirror.h"
#include "ui/UIReplaceDisplayItem.h"
#include "ui/UI_Item_Container.h"
#include "ui/UI_TestFull_Panel.h"
#include "ui/UI_WorldText_Update.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::SceneFile;
using nlohmann::json;
using namespace uitypes;

// For widgets without settings: the JSON is ignored and the component keeps its own defaults. The
// type is fixed at compile time, so the lambda captures nothing and only the name varies.
template <class T>
void Plain(const char* name) {
  engine::ComponentTypes::Register(name, [](GameObject& o, const json&) -> Component* { return GetOrAdd<T>(o); });
}

void RegisterDisplays() {
  engine::ComponentTypes::Register("UIDisplayOneByOne", [](GameObject& o, const json& p) -> Component* {
    auto* c = GetOrAdd<UIDisplayOneByOne>(o);
    TemplateOf(p, "Prefab", c, &UIDisplayOneByOne::Prefab);
    // The component's current value is the fallback, so a key left out keeps the default and that
    // default is not repeated here. A value that cannot be converted, such as a string for a
    // number, throws instead of falling back.
    c->MiniInterval = p.value("MiniInterval", c->MiniInterval);
    c->AutoRecycleTime = p.value("AutoRecycleTime", c->AutoRecycleTime);
    return c;
  });
  engine::ComponentTypes::Register("UIReplaceDisplayItem", [](GameObject& o, const json& p) -> Component* {
    auto* c = GetOrAdd<UIReplaceDisplayItem>(o);
    TemplateOf(p, "Prefab", c, &UIReplaceDisplayItem::Prefab);
    c->MaxCount = p.value("MaxCount", c->MaxCount);
    c->RemainSeconds = p.value("RemainSeconds", c->RemainSeconds);
    c->MinSeconds = p.value("MinSeconds", c->MinSeconds);
    return c;
  });
  engine::ComponentTypes::Register("UIAutoScrollText", [](GameObject& o, const json& p) -> Component* {
    auto* c = GetOrAdd<UIAutoScrollText>(o);
    TemplateOf(p, "chatText", c, &UIAutoScrollText::chatText);
    SceneFile::ReferTo(p, "content", c, &UIAutoScrollText::content);
    SceneFile::ReferTo(p, "bornPoint", c, &UIAutoScrollText::bornPoint);
    SceneFile::ReferTo(p, "gonePoint", c, &UIAutoScrollText::gonePoint);
    // An absent or non-array tempText adds nothing, and entries that are not strings are skipped:
    // ["a", 3, "b"] appends two lines.
    if (p.contains("tempText") && p["tempText"].is_array())
      for (const json& line : p["tempText"])
        if (line.is_string()) c->tempText.push_back(line.get<std::string>());
    return c;
  });
  engine::ComponentTypes::Register("AutoLayoutGridView", [](GameObject& o, const json& p) -> Component* {
    auto* c = GetOrAdd<AutoLayoutGridView>(o);
    c->col = p.value("col", c->col);
    c->row = p.value("row", c->row);
    return c;
  });
  engine::ComponentTypes::Register("UI_Item_Container", [](GameObject& o, const json& p) -> Component* {
    auto* c = GetOrAdd<UI_Item_Container>(o);
    SceneFile::ReferTo(p, "BottomImage", c, &UI_Item_Container::BottomImage);
    SceneFile::ReferTo(p, "TopMarkImage", c, &UI_Item_Container::TopMarkImage);
    c->BottomImageName = p.value("BottomImageName", c->BottomImageName);
    c->TopMarkName = p.value("TopMarkName", c->TopMarkName);
    c->contentName = p.value("contentName", c->contentName);
    return c;
  });
  Plain<BackPackItemSaleSelect>("BackPackItemSaleSelect");
}

void RegisterSmallWidgets() {
  engine::ComponentTypes::Register("NoDrawBlock", [](GameObject& o, const json& p) -> Component* {
    auto* c = GetOrAdd<NoDrawBlock>(o);
    // The engine's reader handles the graphic settings, so this type needs no key list of its own.
    engine::ReadGraphicSettings(*c, p);
    return c;
  });
  Plain<PointerTrigger>("PointerTrigger");
  Plain<DropDownHelper>("DropDownHelper");
  Plain<SpriteButton>("SpriteButton");
  engine::ComponentTypes::Register("UI_WorldText_Update", [](GameObject& o, const json& p) -> Component* {
    auto* c = GetOrAdd<UI_WorldText_Update>(o);
    // The UI camera is not read from the file, since the widget's Start() looks it up by name and
    // overwrites the field.
    SceneFile::ReferTo(p, "target", c, &UI_WorldText_Update::target);
    c->offset = engine::json::Vec3(p, "offset", c->offset);
    return c;
  });
  engine::ComponentTypes::Register("AdjustRotateUIObj", [](GameObject& o, const json& p) -> Component* {
    auto* c = GetOrAdd<AdjustRotateUIObj>(o);
    // The references below may resolve when the component is already gone, so the callback holds
    // this handle and asks it for the object instead of keeping the raw pointer.
    engine::Ref<AdjustRotateUIObj> handle(c);
    // One loop serves both lists through pointers to members; this works because horObjs and
    // verObjs have the same type.
    for (const auto& entry :
         {std::pair{"horObjs", &AdjustRotateUIObj::horObjs}, {"verObjs", &AdjustRotateUIObj::verObjs}}) {
      const char* key = entry.first;
      auto list = entry.second;
      // Skips just this list, so a file may give only horObjs or only verObjs.
      if (!p.contains(key) || !p[key].is_array()) continue;
      for (const json& ref : p[key])
        SceneFile::Refer(ref, [handle, list](GameObject* g) {
          // Null on either side drops the entry. Handle and list are captured by copy because the
          // loop's locals may be gone by the time the callback runs.
          AdjustRotateUIObj* adjust = handle.Get();
          if (!adjust || !g) return;
          (adjust->*list).push_back({g->GetComponent<engine::RectTransform>(), {}});
        });
    }
    return c;
  });
  engine::ComponentTypes::Register("LanguageText", [](GameObject& o, const json& p) -> Component* {
    auto* c = GetOrAdd<LanguageText>(o);
    c->ID = p.value("ID", c->ID);
    // The range handed over ends at NAME; a text type added after it needs this bound moved as
    // well.
    EnumOf(p, "Type", c->Type, 0, static_cast<int>(TextType::NAME), o);
    return c;
  });
  engine::ComponentTypes::Register("UI_TestFull_Panel", [](GameObject& o, const json& p) -> Component* {
    auto* c = GetOrAdd<UI_TestFull_Panel>(o);
    SceneFile::ReferTo(p, "Text_Desc", c, &UI_TestFull_Panel::Text_Desc);
    SceneFile::ReferTo(p, "Button_Close", c, &UI_TestFull_Panel::Button_Close);
    SceneFile::ReferTo(p, "Text_Close", c, &UI_TestFull_Panel::Text_Close);
    SceneFile::ReferTo(p, "UI_Camera", c, &UI_TestFull_Panel::UI_Camera);
    SceneFile::ReferTo(p, "Text_Change", c, &UI_TestFull_Panel::Text_Change);
    return c;
  });
  engine::ComponentTypes::Register("CountDownTimer", [](GameObject& o, const json& p) -> Component* {
    auto* c = GetOrAdd<CountDownTimer>(o);
    c->isChinese = p.value("isChinese", c->isChinese);
    EnumOf(p, "timeFormat", c->timeFormat, 0, static_cast<int>(TimerFormat::SecondDayShort), o);
    return c;
  });
  engine::ComponentTypes::Register("UITimer", [](GameObject& o, const json& p) -> Component* {
    auto* c = GetOrAdd<UITimer>(o);
    c->LeftTime = p.value("LeftTime", c->LeftTime);
    c->AutoStart = p.value("AutoStart", c->AutoStart);
    return c;
  });
}

void RegisterEffects() {
  engine::ComponentTypes::Register("EffectMask", [](GameObject& o, const json& p) -> Component* {
    auto* c = GetOrAdd<EffectMask>(o);
    // The bounds are plain numbers here, so a mode added to the enum does not widen them by
    // itself.
    EnumOf(p, "maskMode", c->maskMode, 0, 1, o);
    return c;
  });
  engine::ComponentTypes::Register("EffectPlayer", [](GameObject& o, const json& p) -> Component* {
    auto* c = GetOrAdd<EffectPlayer>(o);
    SceneFile::ReferTo(p, "holdEffect", c, &EffectPlayer::holdEffect);
    SceneFile::ReferTo(p, "moveEffect", c, &EffectPlayer::moveEffect);
    SceneFile::ReferTo(p, "highlightEffect", c, &EffectPlayer::highlightEffect);
    SceneFile::ReferTo(p, "intervalTrans", c, &EffectPlayer::intervalTrans);
    SceneFile::ReferTo(p, "toTrans", c, &EffectPlayer::toTrans);
    return c;
  });
  engine::ComponentTypes::Register("MaterialHolder", [](GameObject& o, const json& p) -> Component* {
    auto* c = GetOrAdd<MaterialHolder>(o);
    SceneFile::ReferTo(p, "Render", c, &MaterialHolder::Render);
    // Descriptions that give no material are dropped, so later ones move up: starting from an
    // empty list, if the second of three fails, the third is stored at index 1.
    if (p.contains("Mats") && p["Mats"].is_array())
      for (const json& m : p["Mats"])
        if (engine::MaterialPtr material = engine::MaterialFromDescription(m)) c->Mats.push_back(std::move(material));
    return c;
  });
  engine::ComponentTypes::Register("UIImageMirror", [](GameObject& o, const json& p) -> Component* {
    auto* c = GetOrAdd<UIImageMirror>(o);
    EnumOf(p, "_direction", c->_direction, 0, 2, o);
    return c;
  });
}

}  // namespace

// Each type name is registered in just one of the groups, so the groups do not depend on their
// order. Has to run before scene files or templates that use these types are read.
void RegisterWidgetComponentTypes() {
  RegisterDisplays();
  RegisterSmallWidgets();
  RegisterEffects();
}
