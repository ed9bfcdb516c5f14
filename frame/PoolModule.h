#pragma once

#include "frame/GameModule.h"

// The game module of the named object pools.
class PoolModule : public GameModule {};
