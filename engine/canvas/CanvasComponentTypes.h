#pragma once

namespace engine {

// Makes the canvas components available to scene files and templates under their type names:
// RectTransform {anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition}, Canvas {renderMode,
// planeDistance, overrideSorting, sortingLayerName, sortingOrder}, CanvasScaler {uiScaleMode,
// referenceResolution, matchWidthOrHeight}, GraphicRaycaster, Image / Text {color, raycastTarget; Text:
// text, fontSize}, Button, Toggle {isOn}, Slider {minValue, maxValue, value}.
void RegisterCanvasComponentTypes();

}  // namespace engine
