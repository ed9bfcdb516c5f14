#pragma once

// Makes the camera companions available to scene files and templates: GravityCameraCfg {XSpeed, YSpeed,
// SmoothRotateSpeed}, AdjustCamFovCfg {DefaultWidth, DefaultHeight}, ResetCameraTransform.
void RegisterSceneComponentTypes();
