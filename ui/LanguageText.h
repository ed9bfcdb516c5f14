#pragma once

#include "engine/core/Component.h"
#include "services/LanguageService.h"

// Fills the text of its object from the text tables when it starts; a negative ID leaves it alone.
class LanguageText : public engine::Component {
 public:
  const char* TypeName() const override { return "LanguageText"; }

  int ID = 0;
  TextType Type = TextType::INTERFACE;
  LanguageService* Localization = nullptr;

 protected:
  void Start() override;
};
