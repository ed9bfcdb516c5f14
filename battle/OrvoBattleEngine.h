#pragma once

#include "engine/core/GameObject.h"

// The battle stage facade that scripts and scenes use to play skill timelines and effects.
class OrvoBattleEngine {
 public:
  // True while the battle stage is paused; pooled objects initialised with pause allowed freeze their
  // timed release meanwhile.
  static bool IsPause;
  // "ActorRoot": found by name or made and kept across scene loads, then cached; the parent of actor pools.
  static engine::GameObject* GetActorRoot();
  // "SkillRoot", the same way; the parent of timeline and skill-effect pools.
  static engine::GameObject* GetSkillRoot();
};
