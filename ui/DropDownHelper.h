#pragma once

#include "engine/canvas/Dropdown.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/script/LuaFunction.h"

#include <string>
#include <vector>

// Lets scripts fill the dropdown on its object one option per call and hear its changes.
class DropDownHelper : public engine::Component {
 public:
  const char* TypeName() const override { return "DropDownHelper"; }

  std::vector<engine::Dropdown::OptionData> optionList;
  // Called with the new index (no self table).
  engine::LuaFunction OnOptionsChanged;

  // `bFirst` starts a new list; `bLast` appends the list to the dropdown's options.
  void AddOption(const std::string& sTitle, bool bFirst, bool bLast);
  // The selected index; 0 without a dropdown.
  int GetDropDownValue();
  void SetValue(int val);

 protected:
  void Start() override;

 private:
  engine::Dropdown* DropDown();

  engine::Ref<engine::Dropdown> _dropdown;
};
