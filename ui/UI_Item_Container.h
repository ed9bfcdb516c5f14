#pragma once

#include "engine/assets/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

// An item slot: a background first, the content (an instance of a template) second, a selection mark last.
class UI_Item_Container : public engine::Component {
 public:
  const char* TypeName() const override { return "UI_Item_Container"; }

  engine::Ref<engine::GameObject> BottomImage;
  engine::Ref<engine::GameObject> TopMarkImage;
  engine::Ref<engine::GameObjectTemplate> contentObject;
  std::string BottomImageName = "Panel";
  std::string TopMarkName = "mark";
  std::string contentName = "content";
  bool isChoosed = false;

  // Puts an instance of `go` named `contentName` second among the children; nothing for null.
  void setContent(engine::GameObjectTemplate* go);
  void onChoosed() { SetChoosed(true); }
  void unChoosed() { SetChoosed(false); }
  // The content's image takes `go`'s sprite, when both have an image.
  void changeContent(engine::GameObject* go);

 protected:
  void Start() override;

 private:
  void SetChoosed(bool choosed);
};

// A marker without fields or behaviour.
class BackPackItemSaleSelect : public engine::Component {
 public:
  const char* TypeName() const override { return "BackPackItemSaleSelect"; }
};
