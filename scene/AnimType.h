#pragma once

#include <string>

// The animation kinds of a character; each has a clip-name suffix and its play rules (AnimationCtrl).
enum class AnimType {
  IDLE = 0,
  SPE_IDLE = 1,
  BORN = 2,
  WALK = 3,
  DASH = 4,
  DASH_BACK = 5,
  ATTACK = 6,
  PREPARE = 7,
  SKILL1 = 8,
  SKILL2 = 9,
  SKILL3 = 10,
  SKILL4 = 11,
  SKILL5 = 12,
  SKILL6 = 13,
  SKILL7 = 14,
  SKILL8 = 15,
  SKILL9 = 16,
  SKILL10 = 17,
  STUN = 18,
  HURT = 19,
  WIN1 = 20,
  DIE = 21,
  ATTACK_SPE = 22,
  WAVE = 23,
  EVOL = 24,
  DRAWCARD_JUMP1 = 25,
  ATTACK2 = 26,
  SHOW1 = 27,
  SHOW2 = 28,
  SHOW3 = 29,
  WIN2 = 30,
  IDLE2 = 31,
  COLLECT_1 = 32,
  RUN1 = 33,
  RUN2 = 34,
  RUN3 = 35,
  FALLDOWN1 = 36,
  SLIDE1 = 37,
  NONE = 38,
};

inline constexpr int kAnimTypeCount = 39;

// The enumerator's name ("HURT"); the number as text outside the enumeration.
std::string AnimTypeName(AnimType type);
