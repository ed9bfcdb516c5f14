/*
 * Keeps an item slot's children in a fixed order: Start puts the background first and the hidden
 * mark last, and setContent places its instance between them at index 1. changeContent depends on
 * that order, while selection finds the mark by name.
 */
#include "ui/UI_Item_Container.h"

#include "engine/canvas/Image.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

void UI_Item_Container::Start() {
  // A selection made before Start is undone here, with the mark hidden below.
  isChoosed = false;
  if (engine::GameObject* bottom = BottomImage.Get()) {
    bottom->SetName(BottomImageName);
    bottom->SetParent(&GetGameObject(), true);
    bottom->SetAsFirstSibling();
    bottom->GetTransform().SetLocalScale(engine::Vector3(1.f));
  }
  if (engine::GameObject* mark = TopMarkImage.Get()) {
    mark->SetName(TopMarkName);
    mark->SetActive(false);
    mark->SetParent(&GetGameObject(), true);
    mark->SetAsLastSibling();
    mark->GetTransform().SetLocalScale(engine::Vector3(1.f));
  }
}

void UI_Item_Container::setContent(engine::GameObjectTemplate* go) {
  contentObject = go;
  if (!go) return;
  engine::GameObject* instance = go->Instantiate(GetEngine(), &GetGameObject());
  if (!instance) return;
  instance->SetName(contentName);
  instance->SetSiblingIndex(1);
  instance->GetTransform().SetLocalScale(engine::Vector3(1.f));
}

void UI_Item_Container::SetChoosed(bool choosed) {
  isChoosed = choosed;
  if (engine::GameObject* mark = GetGameObject().FindChild(TopMarkName)) mark->SetActive(choosed);
}

void UI_Item_Container::changeContent(engine::GameObject* go) {
  auto* from = go ? go->GetComponent<engine::Image>() : nullptr;
  // Index 1 is the content only while a background sits at index 0; only the sprite is copied.
  engine::GameObject* slot = GetGameObject().GetChild(1);
  auto* to = slot ? slot->GetComponent<engine::Image>() : nullptr;
  if (from && to) to->SetSprite(from->sprite());
}
