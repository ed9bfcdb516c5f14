#pragma once

namespace engine {

// Makes the animation components available to scene files and templates:
//   Animation {"clips": [{"name", "length", "wrapMode": "Once"|"Loop"|"ClampForever"|"Default",
//              "curves": [{"path", "position": [[t, x, y, z], ...], "euler": [[t, x, y, z], ...]}]}]}
//   (keys of a curve are joined by straight lines), Animator {speed}, ParticleSystem {playbackSpeed}.
void RegisterAnimComponentTypes();

}  // namespace engine
