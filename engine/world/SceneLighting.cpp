/*
 * Stores the lighting values in one process-wide state that the static accessors read and write
 * directly; a process reset puts them back to their defaults.
 */
#include "engine/world/SceneLighting.h"

#include "engine/core/ProcessState.h"

namespace engine {

namespace {

struct State {
  std::vector<LightmapData> lightmaps;
  LightmapsMode mode = LightmapsMode::NonDirectional;
  Color ambient{0.2f, 0.2f, 0.2f, 1.f};
  int environmentUpdates = 0;
};

// Built on first use, so static initialisers elsewhere can call the accessors before this file's
// own have run.
State& Current() {
  static State state;
  return state;
}

const bool kReset = ProcessState::OnReset([] { Current() = State{}; });

}  // namespace

// The reference shows whatever is set later; copy the list to keep a snapshot.
const std::vector<LightmapData>& SceneLighting::Lightmaps() { return Current().lightmaps; }
void SceneLighting::SetLightmaps(std::vector<LightmapData> lightmaps) { Current().lightmaps = std::move(lightmaps); }
LightmapsMode SceneLighting::Mode() { return Current().mode; }
void SceneLighting::SetMode(LightmapsMode mode) { Current().mode = mode; }
Color SceneLighting::AmbientLight() { return Current().ambient; }
void SceneLighting::SetAmbientLight(const Color& colour) { Current().ambient = colour; }
void SceneLighting::UpdateEnvironment() { ++Current().environmentUpdates; }
int SceneLighting::EnvironmentUpdates() { return Current().environmentUpdates; }

}  // namespace engine
