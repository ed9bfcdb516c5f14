#pragma once

// Registers the scene-file makers of the map scenes' components (app/ calls it at start-up).
void RegisterMapsComponentTypes();
