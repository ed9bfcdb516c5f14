#pragma once

// Makes the camera companions available to scene files and templates: GravityCameraCfg {XSpeed, YSpeed,
// SmoothRotateSpeed}, AdjustCamFovCfg {DefaultWidth, DefaultHeight}, ResetCameraTransform,
// RoleExpressionCtrl {faceRoot: a child path, expressions: [{expType, mainTex, normalTex}]},
// TrivvetRotateController {rotateGameObject: ref, RTTextureObj: ref, CanUICamera}.
void RegisterSceneComponentTypes();
