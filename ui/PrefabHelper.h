#pragma once

#include "engine/assets/Asset.h"
#include "engine/core/Component.h"
#include "engine/script/LuaFunction.h"

namespace engine {
class Button;
class GridLayoutGroup;
class RectTransform;
class Scrollbar;
}  // namespace engine

// Keeps exactly a requested number of visible entries under its object: missing ones are made from a
// template, surplus ones hidden (never destroyed), and a script fills each as
// onInitializeItemLua([self,] entry, index, type). With `hasGrid` a row or a column grid also sizes this
// object's rectangle to fit the entries.
class PrefabHelper : public engine::Component {
 public:
  engine::Ref<engine::GameObjectTemplate> prefabObj;
  engine::LuaRef mSelf;
  engine::LuaFunction onInitializeItemLua;
  bool hasGrid = false;
  int mType = 0;

  void SetSelf(engine::LuaRef self) { mSelf = std::move(self); }
  void CheckAndCreateObjs(int count, int type);
  // Nothing for an index without an entry or without a callback.
  void UpdateItem(int index);
  void ResetObjPos(int count);
  // The grid layout on this object, looked up once; null when there is none.
  engine::GridLayoutGroup* Grid();

 private:
  void Fill(engine::GameObject* entry, int index);

  engine::Ref<engine::GridLayoutGroup> grid;
  bool gridLooked_ = false;
};

// Arrow buttons on a scroll view: each nudges the content by `move_offset` over a 0.5 s tween, and each
// arrow shows only while there is more content in its direction (decided once at start: a horizontal handle
// below 0.98 of the bar, a vertical one below 0.99).
class UI_ScrollerCtrl : public engine::Component {
 public:
  engine::Ref<engine::Button> button_L, button_R, button_U, button_D;
  engine::Ref<engine::GameObject> obj_Content;
  float move_offset = 200;

  // 1 left (+x), 2 right (−x), 3 up (−y), 4 down (+y); other options do nothing.
  void OnBtnClick(int option);

 protected:
  void Start() override;

 private:
  engine::Ref<engine::RectTransform> Rect_Content, Rect_ScrollView;
  engine::Ref<engine::Scrollbar> Scroll_BarH, Scroll_BarV;
  engine::Ref<engine::Component> nudge_;  // the running nudge tween
};
