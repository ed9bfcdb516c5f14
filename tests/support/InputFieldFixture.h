#pragma once

#include "engine/canvas/EventSystem.h"
#include "engine/canvas/InputField.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/input/Input.h"
#include "tests/support/EngineFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// A selected input field over a text in the test font, typed into through engine::Input, one frame per
// batch of keys.
template <class Field>
class InputFieldFixture : public EngineFixture {
 protected:
  void SetUp() override {
    events_ = E().CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    engine::GameObject* o = E().CreateObject("Field");
    engine::GameObject* label = E().CreateObject("Text", o);
    auto* shown = label->AddComponent<engine::Text>();
    shown->SetFont(std::make_shared<engine::TestFont>());
    shown->rectTransform().SetSizeDelta({400, 200});
    field_ = o->AddComponent<Field>();
    field_->SetTextComponent(shown);
    field_->onValueChanged.AddListener([this](const std::string&) { ++changes_; });
    field_->onEndEdit.AddListener([this](const std::string& t) { ended_.push_back(t); });
  }
  // Starts editing `text` with the anchor at `anchor` and the moving end at `focus` (-1: the same).
  void Edit(const std::u16string& text, int anchor, int focus = -1) {
    events_->SetSelectedGameObject(nullptr);
    field_->SetText16(text);
    events_->SetSelectedGameObject(&field_->GetGameObject());
    field_->SetCaretPosition(anchor);
    if (focus >= 0) field_->SetSelectionFocusPosition(focus);
    changes_ = 0;
  }
  // Sends one key ("ctrl+", "cmd+" and "shift+" as in input scripts) and runs a frame.
  void Press(int key, bool control = false, bool shift = false, char32_t character = 0, bool command = false) {
    engine::KeyEvent e;
    e.keyCode = key;
    e.control = control;
    e.shift = shift;
    e.command = command;
    e.character = character;
    input_.SendKeyEvent(e);
    Step();
  }
  void Type(const std::string& text) {
    input_.TypeText(text);
    Step();
  }
  std::u16string Shown() { return field_->textComponent()->text16(); }

  engine::Input input_{E()};
  engine::EventSystem* events_ = nullptr;
  Field* field_ = nullptr;
  int changes_ = 0;
  std::vector<std::string> ended_;
};

}  // namespace testing_support
