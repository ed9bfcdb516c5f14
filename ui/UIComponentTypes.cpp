/*
 * Ties component names, as they stand in scene and template data, to functions that put the
 * component on an object and fill it from JSON. One call to RegisterUIComponentTypes registers
 * them, partly through helpers for related groups. The factories here share one pattern: get the
 * component or add it, overwrite the fields the JSON names, and return it. Numbers meant as enums
 * are mostly checked against their range before the cast.
 */
#include "ui/UIComponentTypes.h"

#include "engine/canvas/CanvasComponentTypes.h"
#include "engine/core/JsonValues.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "ui/AddGUIOverlayShader.h"
#include "ui/Delay.h"
#include "ui/EmojiText.h"
#include "ui/EventRelays.h"
#include "ui/ReInputField.h"
#include "ui/TextEffects.h"
#include "ui/TextPic.h"
#include "ui/UIImageText.h"
#include "ui/FloatDelayCtrl.h"
#include "ui/HollowOutMask.h"
#include "ui/LanguageImage.h"
#include "ui/LayoutFitters.h"
#include "ui/SortingLayerController.h"
#include "ui/UI_FadeInOut_Manager.h"
#include "ui/UI_MessageBox_Update.h"
#include "ui/UILevelScrollView.h"
#include "ui/UIManager.h"
#include "ui/UI_MaskScreenSwitch_Update.h"
#include "ui/UI_MessageInfo_Update.h"
#include "ui/ScrollAidComponentTypes.h"
#include "ui/WidgetComponentTypes.h"

namespace {

using engine::Component;
using engine::GameObject;

// Reusing a component already on the object keeps a type from standing there twice, and the fields
// it already has then serve as the defaults for the JSON read.
template <class T>
T* GetOrAdd(GameObject& o) {
  T* t = o.GetComponent<T>();
  return t ? t : o.AddComponent<T>();
}

// For types with no settings to read: the JSON is ignored, so fields written for such a component
// in the data have no effect. A type that gains a setting needs its own factory in place of this.
template <class T>
void RegisterPlain(const char* name) {
  engine::ComponentTypes::Register(name,
                                   [](GameObject& o, const nlohmann::json&) -> Component* { return GetOrAdd<T>(o); });
}

void RegisterLayoutFitters() {
  RegisterPlain<UILevelScrollView>("UILevelScrollView");
  // The field's present value is passed as the default, so a missing key leaves it alone and the
  // defaults stay in the class itself. For p.value, a key that is there with a type that does not
  // convert throws and does not fall back. The factories below read their fields in the same way.
  engine::ComponentTypes::Register("RectFixedScale", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* c = GetOrAdd<RectFixedScale>(o);
    c->StandSize = engine::json::Vec2(p, "StandSize", c->StandSize);
    c->BaseOnWidth = p.value("BaseOnWidth", c->BaseOnWidth);
    return c;
  });
  engine::ComponentTypes::Register("ResetWidth", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* c = GetOrAdd<ResetWidth>(o);
    c->m_Offset = p.value("m_Offset", c->m_Offset);
    c->m_High = p.value("m_High", c->m_High);
    c->m_SetHeight = p.value("m_SetHeight", c->m_SetHeight);
    c->m_IsMutil = p.value("m_IsMutil", c->m_IsMutil);
    return c;
  });
  // The sizes go through the Vec2 helper because p.value reads only types that the JSON library
  // can convert by itself.
  engine::ComponentTypes::Register("PreferredAutoSize", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* c = GetOrAdd<PreferredAutoSize>(o);
    c->FindImage = p.value("FindImage", c->FindImage);
    c->FindText = p.value("FindText", c->FindText);
    c->DefaultSize = engine::json::Vec2(p, "DefaultSize", c->DefaultSize);
    c->Offset = engine::json::Vec2(p, "Offset", c->Offset);
    c->ApplyWidth = p.value("ApplyWidth", c->ApplyWidth);
    c->ApplyHeight = p.value("ApplyHeight", c->ApplyHeight);
    c->NeedUpdate = p.value("NeedUpdate", c->NeedUpdate);
    c->DelayUpdate = p.value("DelayUpdate", c->DelayUpdate);
    return c;
  });
  engine::ComponentTypes::Register("LanguageImage", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* c = GetOrAdd<LanguageImage>(o);
    c->ImageId = p.value("ImageId", c->ImageId);
    int type = p.value("CfgType", static_cast<int>(c->CfgType));
    // Num is the count of config types, so it is excluded from the range itself. A number outside
    // is logged with the object's name and the old type stays, which keeps invalid enum values out
    // of later table lookups.
    if (type >= 0 && type < static_cast<int>(UIConfigTypeEnum::Num)) c->CfgType = static_cast<UIConfigTypeEnum>(type);
    else engine::LogError("LanguageImage on \"{}\": unknown CfgType {}", o.Name(), type);
    return c;
  });
}

}  // namespace

// The strings are the keys the data uses, so they must stay as they are even when a class is
// renamed. A new component type needs its line here or in one of the three helpers called first.
void RegisterUIComponentTypes() {
  RegisterLayoutFitters();
  RegisterScrollAidComponentTypes();
  RegisterWidgetComponentTypes();
  RegisterPlain<UI_MessageBox_Update>("UI_MessageBox_Update");
  RegisterPlain<AddGUIOverlayShader>("AddGUIOverlayShader");
  RegisterPlain<UpdateMatchWidthOrHeight>("UpdateMatchWidthOrHeight");
  RegisterPlain<UI_FadeInOut_Update>("UI_FadeInOut_Update");
  RegisterPlain<FloatDelayCtrl>("FloatDelayCtrl");
  RegisterPlain<EventForward>("EventForward");
  RegisterPlain<EventPass>("EventPass");
  engine::ComponentTypes::Register("HollowOutMask", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* mask = GetOrAdd<HollowOutMask>(o);
    // The settings shared by graphics are read by the engine's helper, and only the mask's own
    // flag is read here.
    engine::ReadGraphicSettings(*mask, p);
    mask->IsHollowEvent = p.value("IsHollowEvent", mask->IsHollowEvent);
    return mask;
  });
  engine::ComponentTypes::Register("UI_MessageInfo_Update", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* toast = GetOrAdd<UI_MessageInfo_Update>(o);
    // The default is 0 and not the present value, so a missing key resets the type on a component
    // that already stood on the object.
    toast->m_CompleteType = static_cast<CompleteEventTypeEnum>(p.value("m_CompleteType", 0));
    return toast;
  });
  // The mask wipe's image is set in its template: {"m_ImageMask": ref}.
  engine::ComponentTypes::Register(
      "UI_MaskScreenSwitch_Update", [](GameObject& o, const nlohmann::json& p) -> Component* {
        auto* wipe = GetOrAdd<UI_MaskScreenSwitch_Update>(o);
        // The image is another object in the data, so it is not read as a value: the component and
        // the member to fill are handed over together with the key.
        engine::SceneFile::ReferTo(p, "m_ImageMask", wipe, &UI_MaskScreenSwitch_Update::m_ImageMask);
        return wipe;
      });
  engine::ComponentTypes::Register("SortingLayerController", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* controller = GetOrAdd<SortingLayerController>(o);
    int type = p.value("layerSettingType", static_cast<int>(controller->layerSettingType));
    // InheritEffect is itself a valid value, so the upper bound is included, unlike the checks
    // against Num. If a setting is added after it in the enum, this bound has to move too.
    if (type >= 0 && type <= static_cast<int>(LayerSettingType::InheritEffect))
      controller->layerSettingType = static_cast<LayerSettingType>(type);
    else engine::LogError("SortingLayerController on \"{}\": unknown layerSettingType {}", o.Name(), type);
    controller->autoSetting = p.value("autoSetting", controller->autoSetting);
    controller->fixedPanelId = p.value("fixedPanelId", controller->fixedPanelId);
    controller->orderOpValue = p.value("orderOpValue", controller->orderOpValue);
    return controller;
  });
  engine::ComponentTypes::Register("Delay", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* delay = GetOrAdd<Delay>(o);
    delay->delayTime = p.value("delayTime", delay->delayTime);
    return delay;
  });
  engine::ComponentTypes::Register("EmojiText", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* text = GetOrAdd<EmojiText>(o);
    // The link flag is set before the text settings are read, so it already holds its final value
    // when the text itself is applied.
    text->IsHandleHref = p.value("IsHandleHref", text->IsHandleHref);
    engine::ReadTextSettings(*text, p);
    return text;
  });
  engine::ComponentTypes::Register("ReInputField", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* field = GetOrAdd<ReInputField>(o);
    // The field is passed as the engine's input field, so its data uses the same keys as a plain
    // one.
    engine::ReadInputFieldSettings(*field, p);
    return field;
  });
  RegisterPlain<CaretPosRecorder>("CaretPosRecorder");
  engine::ComponentTypes::Register("UICharLimit", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* limit = GetOrAdd<UICharLimit>(o);
    limit->CharLimit = p.value("CharLimit", limit->CharLimit);
    return limit;
  });
  engine::ComponentTypes::Register("UIImageText", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* digits = GetOrAdd<UIImageText>(o);
    digits->_zeroSpriteId = p.value("_zeroSpriteId", digits->_zeroSpriteId);
    int kind = p.value("_atlasType", static_cast<int>(digits->_atlasType));
    // The same exclusive bound as for LanguageImage. A bad number leaves the atlas type alone, and
    // the spacing is still read after the error.
    if (kind >= 0 && kind < static_cast<int>(UIConfigTypeEnum::Num))
      digits->_atlasType = static_cast<UIConfigTypeEnum>(kind);
    else engine::LogError("UIImageText on \"{}\": unknown _atlasType {}", o.Name(), kind);
    digits->_spacing = p.value("_spacing", digits->_spacing);
    return digits;
  });
  engine::ComponentTypes::Register("TextPic", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* text = GetOrAdd<TextPic>(o);
    // Setting the text here can reach TextPic::SetVerticesDirty before the component is awake. In
    // that case no picture images are made yet.
    engine::ReadTextSettings(*text, p);
    return text;
  });
  RegisterPlain<testHref>("testHref");
  RegisterPlain<TextAlphaAdapter>("TextAlphaAdapter");
  // Stores the values without calling Restart, unlike TweenTextWord::Begin. The word to type comes
  // from the data here, while Begin leaves it to its caller.
  engine::ComponentTypes::Register("TweenTextWord", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* tween = GetOrAdd<TweenTextWord>(o);
    tween->ShowWord = p.value("ShowWord", tween->ShowWord);
    tween->from = p.value("from", tween->from);
    tween->to = p.value("to", tween->to);
    tween->duration = p.value("duration", tween->duration);
    tween->delay = p.value("delay", tween->delay);
    return tween;
  });
  engine::ComponentTypes::Register("Gradient", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* gradient = GetOrAdd<Gradient>(o);
    int mode = p.value("gradientMode", static_cast<int>(gradient->gradientMode));
    int dir = p.value("gradientDir", static_cast<int>(gradient->gradientDir));
    // Mode and direction are accepted only as a pair: mode 1 with direction 7 changes neither, and
    // the log names both numbers. The bounds are the enums' last values, written out, so a new
    // mode or direction needs them raised.
    if (mode >= 0 && mode <= 1 && dir >= 0 && dir <= 3) {
      gradient->gradientMode = static_cast<GradientMode>(mode);
      gradient->gradientDir = static_cast<GradientDir>(dir);
    } else {
      engine::LogError("Gradient on \"{}\": unknown gradientMode {} or gradientDir {}", o.Name(), mode, dir);
    }
    gradient->overwriteAllColor = p.value("overwriteAllColor", gradient->overwriteAllColor);
    // Colours go through the engine's helper, again with the present value as the default. They
    // are read even when the mode or direction was refused.
    gradient->vertex1 = engine::json::Colour(p, "vertex1", gradient->vertex1);
    gradient->vertex2 = engine::json::Colour(p, "vertex2", gradient->vertex2);
    return gradient;
  });
  engine::ComponentTypes::Register("ShrinkText", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* text = GetOrAdd<ShrinkText>(o);
    // ShrinkText adds no settings of its own: it is set up like a plain text and differs only in
    // how it fills its mesh.
    engine::ReadTextSettings(*text, p);
    return text;
  });
}
