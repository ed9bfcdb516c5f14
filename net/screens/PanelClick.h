#pragma once

#include "engine/core/GameObject.h"

#include <functional>

// Binds the button's click to `action` through the panel's script behaviour, or one added to the button's
// object when the panel has none; the binding replaces every earlier one of the button. Nothing for a null
// button.
void BindPanelClick(engine::GameObject& panel, engine::GameObject* button,
                    std::function<void(engine::GameObject*)> action);
