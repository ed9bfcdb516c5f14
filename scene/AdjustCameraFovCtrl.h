#pragma once

#include "engine/core/Component.h"

namespace engine {
class Camera;
}

// On a camera object: the design resolution its field of view was set for, and whether it was widened.
class AdjustCamFovCfg : public engine::Component {
 public:
  const char* TypeName() const override { return "AdjustCamFovCfg"; }
  float DefaultWidth = 1334.f;
  float DefaultHeight = 750.f;
  bool IsAdjust() const { return m_IsAdjust; }
  void SetIsAdjust(bool adjusted) { m_IsAdjust = adjusted; }

 private:
  bool m_IsAdjust = false;
};

// Widens a camera's field of view once on screens narrower than its design aspect.
class AdjustCameraFovCtrl {
 public:
  // Widens the camera once when it carries a config that was not applied yet; logs a null camera.
  void OnCameraChange(engine::Camera* _kCamera);
  // The design aspect over the screen's (a portrait screen counts as its inverse) when the design is wider;
  // else the last rate computed (1 at first).
  float GetAdjustHFovRate(float _fDefaultWidth, float _fDefaultHeight);

 private:
  float m_fAdjustHFovRate = 1.f;
};
