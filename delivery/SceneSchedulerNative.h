#pragma once

#include "frame/Base.h"

// The scene scheduler: switches scene groups behind the loading screen.
class SceneSchedulerNative : public Manager {};
