#pragma once

// The scene-file makers of the adventure stage, the world map and challenge view, and the generic map scene.
void RegisterAdventureComponentTypes();
