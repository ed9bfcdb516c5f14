#pragma once

#include "frame/UIRootAccess.h"

// Names and texts of the UI toolkit that are data: objects, tags, tables and log lines.
namespace UIConst {

inline constexpr const char* UICanvasName = "UICanvas";
inline constexpr const char* UICameraName = "UICamera";
inline constexpr const char* SafeCameraName = "SafeCamera";
inline constexpr const char* GUIRoot = UIRootAccess::PanelRoot;  // the panel root's name and tag
inline constexpr const char* EventSystemName = "EventSystem";
inline constexpr const char* GuiCameraTag = "GuiCamera";
inline constexpr const char* UIManagerHolder = "_UIManager";
inline constexpr int UILayer = 5;

inline constexpr const char* PerspCamProj = "_PerspCamProj";
inline constexpr const char* GlobalCharLight = "_GlobalCharLight";
inline constexpr const char* TracebackWarning = "Debug.LogWarning(debug.traceback())";

inline constexpr const char* UIPanelConfig = "ui/UIPanelConfig";

// Sorting orders (in the last sorting layer) of the shared layers above every panel: the fade, the wait
// overlay's input cover, and the message box, which a box shown during a wait needs above the cover.
inline constexpr int FadeSortingOrder = 32765;
inline constexpr int WaitingSortingOrder = 32766;
inline constexpr int MessageBoxSortingOrder = 32767;

}  // namespace UIConst
