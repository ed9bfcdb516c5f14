/*
 * Looks the text up once in Start; ID 0 is looked up like the positive ones.
 */
#include "ui/LanguageText.h"

#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"

void LanguageText::Start() {
  if (ID < 0) return;
  Localization = &LanguageService::Instance();
  if (auto* text = GetGameObject().GetComponent<engine::Text>()) text->SetText(Localization->GetFromFile(Type, ID));
}
