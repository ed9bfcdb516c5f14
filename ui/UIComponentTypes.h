#pragma once

// Registers the UI toolkit's component types for scene files and templates: "UI_MessageBox_Update",
// "UI_MessageInfo_Update" ("m_CompleteType"), "UI_FadeInOut_Update", "FloatDelayCtrl", "Delay"
// ("delayTime"), "EventForward" and "EventPass".
void RegisterUIComponentTypes();
