#pragma once

// The scene-file makers of the story components: the typewriter, the tutorial overlay, path arrows and
// look-at, and the developer dialogue scene.
void RegisterStoryComponentTypes();
