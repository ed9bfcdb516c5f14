#pragma once

// Registers the UI toolkit's component types for scene files and templates: "UI_MessageBox_Update",
// "UI_MessageInfo_Update" ("m_CompleteType"), "UI_FadeInOut_Update", "FloatDelayCtrl", "Delay"
// ("delayTime"), "EventForward", "EventPass", "EmojiText" (the Text settings and "IsHandleHref"),
// "ReInputField" (the InputField settings), "CaretPosRecorder" and "UICharLimit" ("CharLimit").
void RegisterUIComponentTypes();
