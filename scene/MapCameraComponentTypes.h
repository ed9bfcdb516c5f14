#pragma once

// Scene-file makers of the map cameras' components (paths, follow camera, utilities, scene looks);
// RegisterSceneComponentTypes calls it.
void RegisterMapCameraComponentTypes();
