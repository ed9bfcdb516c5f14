/*
 * Passes options from scripts to the object's dropdown in one batch and forwards its changes to a
 * script callback, looking the component up on first need.
 */
#include "ui/DropDownHelper.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

engine::Dropdown* DropDownHelper::DropDown() {
  if (!_dropdown) _dropdown = GetGameObject().GetComponent<engine::Dropdown>();
  if (!_dropdown) engine::LogError("DropDownHelper on \"{}\": no dropdown", GetGameObject().Name());
  return _dropdown.Get();
}

void DropDownHelper::Start() {
  engine::Dropdown* dropdown = DropDown();
  if (!dropdown) return;
  // Held as a Ref and checked at the call, because the dropdown may keep the listener after this
  // helper is gone.
  engine::Ref<DropDownHelper> self = this;
  dropdown->onValueChanged.AddListener([self](int index) {
    DropDownHelper* helper = self.Get();
    if (helper && helper->OnOptionsChanged) helper->OnOptionsChanged.Call(index);
  });
}

void DropDownHelper::AddOption(const std::string& sTitle, bool bFirst, bool bLast) {
  // The list keeps its entries after the hand-over, so a batch that does not begin with `bFirst`
  // appends the earlier options again.
  if (bFirst) optionList.clear();
  optionList.push_back({sTitle, nullptr});
  if (!bLast) return;
  if (engine::Dropdown* dropdown = DropDown()) dropdown->AddOptions(optionList);
}

int DropDownHelper::GetDropDownValue() {
  engine::Dropdown* dropdown = DropDown();
  return dropdown ? dropdown->value() : 0;
}

void DropDownHelper::SetValue(int val) {
  if (engine::Dropdown* dropdown = DropDown()) dropdown->SetValue(val);
}
