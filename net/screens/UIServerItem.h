#pragma once

#include "engine/core/Component.h"

#include <cstdint>

// An entry of the login screen's server list; its object is named with its server's id.
class UIServerItem : public engine::Component {
 public:
  // The id of the last clicked entry, shared by all entries and kept between screens.
  static int32_t serverItemId;

  // Records the entry object's name as the clicked id; a name that is no decimal number changes nothing.
  void OnToggleServerItemClick();
  const char* TypeName() const override { return "UIServerItem"; }
};
