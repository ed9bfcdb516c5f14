#include "engine/canvas/CanvasComponentTypes.h"
#include "engine/canvas/InputField.h"
#include "engine/canvas/Text.h"
#include "engine/core/SceneFile.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

class InputFieldTest : public testing_support::EngineFixture {};

// Guards against a password shown in clear, or typing that gets past a read-only field.
TEST_F(InputFieldTest, MasksPasswordsAndRefusesTypingWhenReadOnly) {
  engine::RegisterCanvasComponentTypes();
  auto description = nlohmann::json::parse(R"({"name": "Pwd", "components": [
      {"type": "InputField", "contentType": "Password", "textComponent": "Label"}],
      "children": [{"name": "Label", "components": [{"type": "Text"}]}]})");
  engine::GameObject* o = engine::SceneFile::BuildObject(E(), description, nullptr);
  ASSERT_NE(o, nullptr);
  auto* field = o->GetComponent<engine::InputField>();
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->Type("pässw"));
  EXPECT_EQ(field->text(), "pässw");
  EXPECT_EQ(o->FindChild("Label")->GetComponent<engine::Text>()->text(), "*****");
  field->SetReadOnly(true);
  EXPECT_FALSE(field->Type("other"));
  field->SetText("set by code");
  EXPECT_EQ(field->text(), "set by code");
  field->SetContentType(engine::InputField::ContentType::Standard);
  EXPECT_EQ(field->textComponent()->text(), "set by code");
}

}  // namespace
