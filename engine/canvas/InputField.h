#pragma once

#include "engine/canvas/UIEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {

class Text;

// A one-line text entry. Headless there is no keyboard: the host or a test types through Type, which a
// read-only field refuses, while code sets the text through SetText either way. The label shows the text,
// or one '*' per character for a password.
class InputField : public Component {
 public:
  enum class ContentType { Standard = 0, Password = 7 };

  UIEvent<const std::string&> onValueChanged;

  const std::string& text() const { return text_; }
  void SetText(const std::string& utf8);
  // The player's typing: replaces the text unless the field is read-only. False when refused.
  bool Type(const std::string& utf8);
  bool readOnly() const { return readOnly_; }
  void SetReadOnly(bool on) { readOnly_ = on; }
  ContentType contentType() const { return contentType_; }
  void SetContentType(ContentType type);
  // The label that shows the text; null when none is set or it is gone.
  Text* textComponent() const;
  void SetTextComponent(Text* label);
  // The label as the object at `path` below the field's object, looked up when first needed (a template's
  // children are made after its components).
  void SetTextComponentPath(std::string path);

 protected:
  void Start() override { Show(); }

 private:
  void Show();

  std::string text_;
  bool readOnly_ = false;
  ContentType contentType_ = ContentType::Standard;
  mutable Ref<Text> label_;
  std::string labelPath_;
};

}  // namespace engine
