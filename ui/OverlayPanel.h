#pragma once

#include "engine/core/GameObject.h"

#include <functional>

// Asks the panel manager for an overlay's panel `name` from the bundles. It goes to `onPanel` while `owner`
// lives; a panel that arrives after its owner was dropped is closed again.
void LoadOverlayPanel(const char* name, engine::Ref<engine::Object> owner,
                      std::function<void(engine::GameObject*)> onPanel);

// Sorts `panel` above the panels whatever their canvases say: a canvas of its own (added when the template
// has none) overriding the sorting, in the last sorting layer at `order` (see UIConst), and a raycaster, so
// its graphics draw and take taps there.
void RaiseOverPanels(engine::GameObject& panel, int order);
