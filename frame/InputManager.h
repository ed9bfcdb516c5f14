#pragma once

#include "frame/Base.h"

// Touch input for scripts: taps, pans and world taps, with the global click debounce.
class InputManager : public Manager {};
