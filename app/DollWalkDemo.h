#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <string>

class DollControl;

// A developer sample for the sample walk scene: it adds one own-player doll to its scene, gives it a name
// bubble and a shadow, walks it to a point and logs its start-move and stop-move with positions.
class DollWalkDemo : public engine::Component {
 public:
  const char* TypeName() const override { return "DollWalkDemo"; }

  std::string model = "Sample_Actor";
  std::string playerName = "Walker";
  engine::Vector3 from{0.f};
  engine::Vector3 to{0.f};

 protected:
  void Start() override;

 private:
  void Walk(DollControl* doll);
};

// Registers "DollWalkDemo" {model, name, from, to} for scene files.
void RegisterDollWalkDemo();
