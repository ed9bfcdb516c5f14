#pragma once

// Registry names of the game modules the game manager holds, in the order it registers them. Modules of the
// folders above the frame are made by name through SubsystemMakers.
struct ModuleName {
  static constexpr const char* Pool = "PoolModule";
  static constexpr const char* Message = "MessageManager";
  static constexpr const char* Role = "RoleController";
  static constexpr const char* Camera = "CameraModule";
  static constexpr const char* Timeline = "TimelineModule";
  static constexpr const char* ScalableTimer = "ScalableScriptTimer";
  static constexpr const char* NormalTimer = "NormalScriptTimer";
};
