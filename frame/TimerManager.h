#pragma once

#include "frame/Base.h"

// Repeating invokes for scripts and frame code.
class TimerManager : public Manager {};
