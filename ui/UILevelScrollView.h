#pragma once

#include "engine/core/Component.h"

#include <string>
#include <vector>

class UIWarpContent;

// Fills the recycling list beneath it with 50 entries drawn from the row template alone (handlers that do
// nothing), at its first frame.
class UILevelScrollView : public engine::Component {
 public:
  struct Item {
    std::string name;
    const std::string& Name() const { return name; }
    void destroy() { name.clear(); }
  };

  engine::Ref<UIWarpContent> warpcontent;
  std::vector<Item> listItem;  // never filled

 protected:
  void Start() override;
};
