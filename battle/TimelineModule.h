#pragma once

#include "frame/GameModule.h"

// Drives the skill timelines at 30 frames per second of scaled time.
class TimelineModule : public GameModule {};
