#pragma once

// Makes the frame's components available to scene files and templates: AutoAdjustAllScreen {Align},
// PoolCtrl, UIExport {exportPath}.
void RegisterFrameComponentTypes();
