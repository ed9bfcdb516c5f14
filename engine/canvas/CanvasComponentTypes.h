#pragma once

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Makes the canvas components available to scene files and templates under their type names:
// RectTransform {anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition}, Canvas {renderMode,
// planeDistance, overrideSorting, sortingLayerName, sortingOrder}, CanvasScaler {uiScaleMode,
// referenceResolution, matchWidthOrHeight}, GraphicRaycaster, Image / RawImage / Text {color, raycastTarget; Text:
// text, fontSize, supportRichText, alignment, resizeTextForBestFit, resizeTextMinSize, resizeTextMaxSize}, InputField
// (below), Button, Toggle {isOn}, ToggleGroup {allowSwitchOff}, Slider {minValue, maxValue, value},
// GridLayoutGroup {cellSize, spacing, constraintCount}, RectMask2D, Dropdown {options: [texts], value,
// captionText: ref}.
void RegisterCanvasComponentTypes();

}  // namespace engine

namespace engine {
class Graphic;
class InputField;
class Text;
// Reads a graphic's stored "color" and "raycastTarget", for graphics made elsewhere.
void ReadGraphicSettings(Graphic& graphic, const nlohmann::json& settings);
// Reads a text's stored settings (as the "Text" type does), for components derived from Text.
void ReadTextSettings(Text& text, const nlohmann::json& settings);
// Reads an input field's stored settings: "lineType", "contentType", "characterLimit", "readOnly",
// "textComponent" (the label's path below the field), "text"; an unknown line or content type is refused
// with a line and the setting kept.
void ReadInputFieldSettings(InputField& field, const nlohmann::json& settings);
}  // namespace engine
