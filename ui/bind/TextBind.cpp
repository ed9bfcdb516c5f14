#include "ui/bind/TextBind.h"

#include "engine/canvas/Text.h"
#include "engine/script/Bind.h"
#include "ui/EmojiText.h"
#include "ui/ReInputField.h"
#include "engine/canvas/InputField.h"

using engine::script::Class;

void BindTexts(lua_State* L) {
  Class<engine::Text, engine::Component>(L, "Text")
      .Property("text", &engine::Text::text, &engine::Text::SetText)
      .Property("fontSize", &engine::Text::fontSize, &engine::Text::SetFontSize)
      .Property(
          "preferredWidth", +[](engine::Text& t) { return t.preferredWidth(); })
      .Property(
          "preferredHeight", +[](engine::Text& t) { return t.preferredHeight(); });
  // A link's name reaches the script only as the argument of HrefClickAction.
  Class<EmojiText, engine::Text>(L, "EmojiText")
      .Field("HrefClickAction", &EmojiText::HrefClickAction)
      .Field("IsHandleHref", &EmojiText::IsHandleHref);

  using engine::InputField;
  Class<InputField, engine::Component>(L, "InputField")
      .Property("text", &InputField::text, &InputField::SetText)
      .Property("caretPosition", &InputField::caretPosition, &InputField::SetCaretPosition)
      .Property("characterLimit", &InputField::characterLimit, &InputField::SetCharacterLimit)
      .Property("isFocused", &InputField::isFocused)
      .Property("readOnly", &InputField::readOnly, &InputField::SetReadOnly)
      .Method("ActivateInputField", &InputField::ActivateInputField)
      .Method("DeactivateInputField", &InputField::DeactivateInputField);
  Class<ReInputField, InputField>(L, "ReInputField");
  Class<CaretPosRecorder, engine::Component>(L, "CaretPosRecorder")
      .Field("caretPosition", &CaretPosRecorder::caretPosition)
      .Method("GetEmojiString", &CaretPosRecorder::GetEmojiString);
  Class<UICharLimit, engine::Component>(L, "UICharLimit")
      .Field("CharLimit", &UICharLimit::CharLimit)
      .Method("SetCharLimit", &UICharLimit::SetCharLimit)
      .Method("OnEnable", &UICharLimit::OnEnable);
}
