/*
 * Starts a recycling list with a fixed entry count, setting the row handler before Init; without a
 * list it does nothing more.
 */
#include "ui/UILevelScrollView.h"

#include "engine/core/GameObject.h"
#include "ui/UIWarpContent.h"

namespace {

constexpr int kEntries = 50;

void NoStop() {}

}  // namespace

void UILevelScrollView::Start() {
  UIWarpContent* list = GetGameObject().GetComponentInChildren<UIWarpContent>(true);
  warpcontent = list;
  if (!list) return;
  list->onInitializeItem = [](engine::GameObject*, int) {};
  list->Init(kEntries);
  list->onStop = &NoStop;
}
