#pragma once

// Registers the scene-file makers of the town's components: GameTownSceneControl, GameTownShaderControl,
// AreaEffectConfigObj and HighLightHelper.
void RegisterTownComponentTypes();
