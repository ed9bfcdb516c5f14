#include "engine/canvas/InputField.h"

#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"

namespace engine {

void InputField::SetText(const std::string& utf8) {
  if (utf8 == text_) return;
  text_ = utf8;
  Show();
  onValueChanged.Invoke(text_);
}

bool InputField::Type(const std::string& utf8) {
  if (readOnly_) return false;
  SetText(utf8);
  return true;
}

void InputField::SetContentType(ContentType type) {
  contentType_ = type;
  Show();
}

Text* InputField::textComponent() const {
  if (!label_ && !labelPath_.empty())
    if (GameObject* child = GetGameObject().FindChild(labelPath_)) label_ = child->GetComponent<Text>();
  return label_.Get();
}

void InputField::SetTextComponentPath(std::string path) {
  labelPath_ = std::move(path);
  label_.Reset();
  Show();
}

void InputField::SetTextComponent(Text* label) {
  label_ = label;
  Show();
}

void InputField::Show() {
  Text* label = textComponent();
  if (!label) return;
  if (contentType_ != ContentType::Password) {
    label->SetText(text_);
    return;
  }
  std::string mask;
  for (unsigned char c : text_)
    if ((c & 0xC0) != 0x80) mask += '*';  // one mark per character, not per UTF-8 byte
  label->SetText(mask);
}

}  // namespace engine
