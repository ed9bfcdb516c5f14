#pragma once

// Registers the UI toolkit's component types for scene files and templates: "UI_MessageBox_Update",
// "UI_MessageInfo_Update" ("m_CompleteType"), "UI_FadeInOut_Update", "FloatDelayCtrl", "Delay"
// ("delayTime"), "EventForward", "EventPass", "EmojiText" (the Text settings and "IsHandleHref"),
// "ReInputField" (the InputField settings), "CaretPosRecorder", "UICharLimit" ("CharLimit"), "UIImageText"
// ("_zeroSpriteId", "_atlasType", "_spacing"; its template image is the child "Num"), "TextPic" and
// "ShrinkText" (the Text settings), "testHref", "TextAlphaAdapter", "TweenTextWord" ("ShowWord", "from",
// "to", "duration", "delay") and "Gradient" ("gradientMode", "gradientDir", "overwriteAllColor", "vertex1",
// "vertex2"), "HollowOutMask" (the graphic settings and "IsHollowEvent"),
// "UI_MaskScreenSwitch_Update" ("m_ImageMask": ref), "UpdateMatchWidthOrHeight".
void RegisterUIComponentTypes();
