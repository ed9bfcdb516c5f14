/*
 * Turns JSON descriptions into canvas components. RegisterCanvasComponentTypes files one function
 * per type name with ComponentTypes; each finds or adds its component on the given object, copies
 * the described values into it and returns it. Most settings fall back to the component's present
 * value, so a description needs to name only what differs. The Read... functions hold the parts
 * shared between types, and can also be called for components that were made in another way.
 */
#include "engine/canvas/CanvasComponentTypes.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Dropdown.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/GridLayoutGroup.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Shadow.h"
#include "engine/canvas/InputField.h"
#include "engine/canvas/RectMask2D.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Selectable.h"
#include "engine/canvas/Text.h"
#include "engine/core/JsonValues.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"

namespace engine {
namespace {

// The object's rect transform: graphics and selectables may have added one already.
RectTransform* RectOf(GameObject& o) {
  RectTransform* r = o.GetComponent<RectTransform>();
  return r ? r : o.AddComponent<RectTransform>();
}

// Reuses a component the object already has, so describing a type that is present changes that
// component and adds no second one.
template <class T>
T* GetOrAdd(GameObject& o) {
  T* t = o.GetComponent<T>();
  return t ? t : o.AddComponent<T>();
}

}  // namespace

// Missing keys keep the graphic's own values. As with the other p.value calls here, a key that is
// present with a value of the wrong type makes the JSON library throw; the fallback covers only
// absence.
void ReadGraphicSettings(Graphic& g, const nlohmann::json& p) {
  g.SetColor(json::Colour(p, "color", g.color()));
  g.raycastTarget = p.value("raycastTarget", g.raycastTarget);
}

void ReadTextSettings(Text& text, const nlohmann::json& p) {
  ReadGraphicSettings(text, p);
  text.supportRichText = p.value("supportRichText", text.supportRichText);
  // A number outside the enum is dropped without a message and the alignment stays as it was. A
  // missing key yields the current alignment, which passes the check.
  int anchor = p.value("alignment", static_cast<int>(text.alignment));
  if (anchor >= 0 && anchor <= static_cast<int>(TextAnchor::LowerRight))
    text.alignment = static_cast<TextAnchor>(anchor);
  text.resizeTextForBestFit = p.value("resizeTextForBestFit", text.resizeTextForBestFit);
  text.resizeTextMinSize = p.value("resizeTextMinSize", text.resizeTextMinSize);
  text.resizeTextMaxSize = p.value("resizeTextMaxSize", text.resizeTextMaxSize);
  // The key is tested first so that the setter is not called for a description without a size; the
  // 14 is therefore never used.
  if (p.contains("fontSize")) text.SetFontSize(p.value("fontSize", 14));
  if (p.contains("text")) text.SetText(p.value("text", std::string()));
}

void ReadInputFieldSettings(InputField& field, const nlohmann::json& p) {
  // A missing key gives the current line type back, so the error line appears only for a number
  // that was really written.
  int line = p.value("lineType", static_cast<int>(field.lineType));
  if (line >= 0 && line <= static_cast<int>(InputField::LineType::MultiLineNewline))
    field.lineType = static_cast<InputField::LineType>(line);
  else LogError("InputField on \"{}\": unknown lineType {}", field.GetGameObject().Name(), line);
  // The content type by name ("Standard", "Password") or by number (0, 7).
  auto content = p.find("contentType");
  // Comparing a JSON value with another kind is simply false and does not throw, so the name and
  // the number can be tried in turn. Names are case-sensitive: "password" is refused with a line.
  if (content != p.end()) {
    if (*content == "Password" || *content == static_cast<int>(InputField::ContentType::Password))
      field.SetContentType(InputField::ContentType::Password);
    else if (*content == "Standard" || *content == 0) field.SetContentType(InputField::ContentType::Standard);
    else LogError("InputField on \"{}\": unknown contentType {}", field.GetGameObject().Name(), content->dump());
  }
  field.SetCharacterLimit(p.value("characterLimit", field.characterLimit()));
  field.SetReadOnly(p.value("readOnly", field.readOnly()));
  if (p.contains("textComponent")) field.SetTextComponentPath(p.value("textComponent", std::string()));
  // Comes last, when the content type, the character limit and the label path are already set.
  if (p.contains("text")) field.SetText(p.value("text", std::string()));
}

void RegisterCanvasComponentTypes() {
  ComponentTypes::Register("InputField", [](GameObject& o, const nlohmann::json& p) -> Component* {
    InputField* field = GetOrAdd<InputField>(o);
    ReadInputFieldSettings(*field, p);
    return field;
  });
  // The anchored position is the description's, 0 when it gives none: read back from the Transform, a
  // rectangle made during the build would keep where its object was made (the parent's pivot), which is
  // off its anchors under a parent whose pivot is not its centre.
  ComponentTypes::Register("RectTransform", [](GameObject& o, const nlohmann::json& p) -> Component* {
    RectTransform* r = RectOf(o);
    r->SetAnchorMin(json::Vec2(p, "anchorMin", r->anchorMin()));
    r->SetAnchorMax(json::Vec2(p, "anchorMax", r->anchorMax()));
    r->SetPivot(json::Vec2(p, "pivot", r->pivot()));
    r->SetSizeDelta(json::Vec2(p, "sizeDelta", r->sizeDelta()));
    // Set after the anchors, pivot and size, which the position is measured against.
    r->SetAnchoredPosition(json::Vec2(p, "anchoredPosition", Vector2(0.f)));
    return r;
  });
  ComponentTypes::Register("Canvas", [](GameObject& o, const nlohmann::json& p) -> Component* {
    Canvas* c = GetOrAdd<Canvas>(o);
    // 0 is overlay, 1 screen space through a camera, 2 world space. No camera is read here: with
    // mode 1 the canvas is laid out like an overlay until SetWorldCamera gives it one.
    c->renderMode = static_cast<RenderMode>(p.value("renderMode", static_cast<int>(c->renderMode)));
    c->planeDistance = p.value("planeDistance", c->planeDistance);
    c->overrideSorting = p.value("overrideSorting", c->overrideSorting);
    c->sortingLayerName = p.value("sortingLayerName", c->sortingLayerName);
    c->sortingOrder = p.value("sortingOrder", c->sortingOrder);
    return c;
  });
  ComponentTypes::Register("CanvasScaler", [](GameObject& o, const nlohmann::json& p) -> Component* {
    CanvasScaler* s = GetOrAdd<CanvasScaler>(o);
    // 0 keeps a constant pixel size, 1 scales with the screen. The constant factor and the screen
    // match mode are not read, so they stay as the component has them: 1 and MatchWidthOrHeight on
    // a new scaler.
    s->uiScaleMode = static_cast<CanvasScaler::ScaleMode>(p.value("uiScaleMode", static_cast<int>(s->uiScaleMode)));
    s->referenceResolution = json::Vec2(p, "referenceResolution", s->referenceResolution);
    s->matchWidthOrHeight = p.value("matchWidthOrHeight", s->matchWidthOrHeight);
    return s;
  });
  ComponentTypes::Register("GraphicRaycaster", [](GameObject& o, const nlohmann::json&) -> Component* {
    return GetOrAdd<GraphicRaycaster>(o);
  });
  ComponentTypes::Register("Image", [](GameObject& o, const nlohmann::json& p) -> Component* {
    Image* image = GetOrAdd<Image>(o);
    ReadGraphicSettings(*image, p);
    return image;
  });
  ComponentTypes::Register("RawImage", [](GameObject& o, const nlohmann::json& p) -> Component* {
    RawImage* image = GetOrAdd<RawImage>(o);
    ReadGraphicSettings(*image, p);
    return image;
  });
  // Text effects; their look is not drawn, so they take no values.
  ComponentTypes::Register("Shadow",
                           [](GameObject& o, const nlohmann::json&) -> Component* { return o.AddComponent<Shadow>(); });
  // Like Shadow, this adds a component outright where GetOrAdd would reuse one, so two entries ask
  // for two effects.
  ComponentTypes::Register(
      "Outline", [](GameObject& o, const nlohmann::json&) -> Component* { return o.AddComponent<Outline>(); });
  ComponentTypes::Register("Text", [](GameObject& o, const nlohmann::json& p) -> Component* {
    Text* text = GetOrAdd<Text>(o);
    ReadTextSettings(*text, p);
    return text;
  });
  ComponentTypes::Register("Button",
                           [](GameObject& o, const nlohmann::json&) -> Component* { return GetOrAdd<Button>(o); });
  ComponentTypes::Register("GridLayoutGroup", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* grid = GetOrAdd<GridLayoutGroup>(o);
    grid->cellSize = json::Vec2(p, "cellSize", grid->cellSize);
    grid->spacing = json::Vec2(p, "spacing", grid->spacing);
    grid->constraintCount = p.value("constraintCount", grid->constraintCount);
    return grid;
  });
  ComponentTypes::Register("Toggle", [](GameObject& o, const nlohmann::json& p) -> Component* {
    Toggle* t = GetOrAdd<Toggle>(o);
    // Set without notifying, so that building an object does not look like a user's click to
    // listeners.
    t->SetIsOnWithoutNotify(p.value("isOn", t->isOn()));
    return t;
  });
  ComponentTypes::Register("ToggleGroup", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* group = GetOrAdd<ToggleGroup>(o);
    group->allowSwitchOff = p.value("allowSwitchOff", group->allowSwitchOff);
    return group;
  });
  ComponentTypes::Register("RectMask2D",
                           [](GameObject& o, const nlohmann::json&) -> Component* { return GetOrAdd<RectMask2D>(o); });
  // The options are texts; an entry that is no text is refused with a line and left out.
  ComponentTypes::Register("Dropdown", [](GameObject& o, const nlohmann::json& p) -> Component* {
    Dropdown* d = GetOrAdd<Dropdown>(o);
    // A missing list, or one that is no array, adds nothing. ["A", 3, "B"] adds A and B, so B
    // comes second and not third: refused entries leave no gap, which matters for "value" below.
    if (auto options = p.find("options"); options != p.end() && options->is_array()) {
      std::vector<Dropdown::OptionData> list;
      for (const auto& option : *options) {
        if (option.is_string()) list.push_back({option.get<std::string>(), nullptr});
        else LogError("Dropdown on \"{}\": option {} is no text", o.Name(), option.dump());
      }
      d->AddOptions(list);
    }
    // Follows the options, since the value selects among them.
    d->SetValue(p.value("value", d->value()));
    // The callback keeps a handle and not the raw pointer, and looks the dropdown up again when
    // the caption is delivered; if the dropdown is gone by then, nothing is set.
    Ref<Dropdown> handle(d);
    SceneFile::ReferTo<Text>(p, "captionText", [handle](Text* caption) {
      if (Dropdown* dropdown = handle.Get()) dropdown->SetCaptionText(caption);
    });
    return d;
  });
  ComponentTypes::Register("Slider", [](GameObject& o, const nlohmann::json& p) -> Component* {
    Slider* s = GetOrAdd<Slider>(o);
    // The range goes in before the value. With minValue 0, maxValue 10 and value 7, the 7 arrives
    // when the range is already 0 to 10 and not while the former one holds.
    s->SetMinValue(p.value("minValue", s->minValue()));
    s->SetMaxValue(p.value("maxValue", s->maxValue()));
    s->SetValueWithoutNotify(p.value("value", s->value()));
    return s;
  });
}

}  // namespace engine
