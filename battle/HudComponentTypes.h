#pragma once

// Scene-file makers of the battle HUD ("TextHPValueCtrl", "BattleTextPoolCtrl", "HPBarFollow",
// "HpBarFollow3DGameObject", "BattleCountDown") and of the hand cards ("ClickHandCard", "DragHandCard",
// "DropHandCard").
void RegisterHudComponentTypes();
