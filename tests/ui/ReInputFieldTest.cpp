#include "engine/canvas/UIString.h"
#include "frame/LuaManager.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/InputFieldFixture.h"
#include "ui/ReInputField.h"

namespace {

using namespace engine;
using ReInputFieldTest = testing_support::InputFieldFixture<ReInputField>;

// Guards deletion of emoji codes as units: Backspace after "]" back to the nearest "[", Backspace and
// Delete inside a code remove it whole, a lone "]" goes alone, a selection is removed exactly, and a
// surrogate pair goes whole.
TEST_F(ReInputFieldTest, DeletesEmojiCodesAsUnits) {
  struct Case {
    std::u16string text;
    int anchor, focus;
    int key;
    std::u16string after;
    int caret;
  };
  const Case cases[] = {
      {u"ab[12]cd", 6, 6, Key::Backspace, u"abcd", 2},       {u"ab[12]cd", 4, 4, Key::Backspace, u"abcd", 2},
      {u"ab[12]cd", 4, 4, Key::Delete, u"abcd", 2},          {u"ab[12]cd", 7, 7, Key::Backspace, u"ab[12]d", 6},
      {u"ab]cd", 3, 3, Key::Backspace, u"abcd", 2},          {u"ab[12]cd", 5, 8, Key::Backspace, u"ab[12", 5},
      {u"a[1]\U0001F600", 6, 6, Key::Backspace, u"a[1]", 4}, {u"\U0001F600b", 0, 0, Key::Delete, u"b", 0},
      {u"ab[12]cd", 2, 2, Key::Delete, u"ab12]cd", 2},
  };
  for (const Case& c : cases) {
    Edit(c.text, c.anchor, c.focus);
    Press(c.key);
    EXPECT_EQ(ToUtf8(field_->text16()), ToUtf8(c.after)) << ToUtf8(c.text) << " at " << c.focus;
    EXPECT_EQ(field_->caretPosition(), c.caret) << ToUtf8(c.text) << " at " << c.focus;
  }
  // Ctrl+X without a selection leaves the text; Escape puts the text at activation back.
  Edit(u"ab[12]cd", 3);
  Press('x', true);
  EXPECT_EQ(field_->text(), "ab[12]cd");
  Press(Key::Backspace);
  Press(Key::Escape);
  EXPECT_EQ(field_->text(), "ab[12]cd");
}

// Guards the word moves: they stop after space, "." and "," only.
TEST_F(ReInputFieldTest, WordMovesStopAtItsSeparators) {
  Edit(u"ab\tcd ef", 8);
  Press(Key::LeftArrow, true);
  EXPECT_EQ(field_->caretPosition(), 6);
  Press(Key::LeftArrow, true);
  EXPECT_EQ(field_->caretPosition(), 0);
}

// Guards the caret recorder: it keeps the caret out of codes (to the nearer end, ties after), inserts a
// code at the remembered caret while the field is unfocused and follows the text's growth.
TEST_F(ReInputFieldTest, CaretRecorderKeepsTheCaretOutOfCodes) {
  auto* recorder = field_->GetGameObject().AddComponent<CaretPosRecorder>();
  Edit(u"[12]ab", 1);
  Step();
  EXPECT_EQ(field_->caretPosition(), 0);
  EXPECT_EQ(recorder->caretPosition, 0);
  field_->SetCaretPosition(3);
  Step();
  EXPECT_EQ(field_->caretPosition(), 4);
  Edit(u"abcdef", 3);
  Step();
  events_->SetSelectedGameObject(nullptr);
  Step();
  EXPECT_EQ(recorder->caretPosition, 3);
  std::string inserted = recorder->GetEmojiString(field_->text(), "[5]");
  EXPECT_EQ(inserted, "abc[5]def");
  field_->SetText(inserted);
  Step();
  EXPECT_EQ(recorder->caretPosition, 6);
  recorder->caretPosition = 9;
  EXPECT_EQ(recorder->GetEmojiString("abc", "[5]"), "abc[5]");
}

// Guards the end-of-edit cut: SetCharLimit raises a lower own limit only; the text is cut to the limit
// when editing ends, never inside a surrogate pair.
TEST_F(ReInputFieldTest, CharLimitCutsAtTheEndOfEditing) {
  auto* limit = field_->GetGameObject().AddComponent<UICharLimit>();
  limit->SetCharLimit(10);
  EXPECT_EQ(field_->characterLimit(), 10);
  field_->SetCharacterLimit(20);
  limit->SetCharLimit(10);
  EXPECT_EQ(field_->characterLimit(), 20);
  Edit(u"abcdefghijklmno", 15);
  Press(Key::Return);
  EXPECT_EQ(field_->text(), "abcdefghij");
  Edit(u"abcdefghi\U0001F600", 11);
  Press(Key::Return);
  EXPECT_EQ(field_->text(), "abcdefghi");
}

class CaretRecorderScriptTest : public testing_support::FrameFixture {};

// Guards the script filter: every change goes through Str.DeleteInvalidChar; its result becomes the text,
// and the same text again fires nothing more (no endless loop); without the function the text stays.
TEST_F(CaretRecorderScriptTest, ChangesPassThroughTheScriptFilter) {
  StartFrame();
  auto* lua = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
  lua->InitStart();
  GameObject* o = E().CreateObject("Field");
  auto* field = o->AddComponent<ReInputField>();
  o->AddComponent<CaretPosRecorder>();
  Step();
  field->SetText("axb");
  EXPECT_EQ(field->text(), "axb");
  lua->DoString(R"(
    calls = 0
    Str = {DeleteInvalidChar = function(t) calls = calls + 1; return (t:gsub("x", "")) end})");
  field->SetText("cxd");
  EXPECT_EQ(field->text(), "cd");
  lua->DoString("assert(calls == 2, calls)");
}

}  // namespace
