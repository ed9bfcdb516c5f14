#pragma once

#include "frame/ScriptTimer.h"

// Logic frames on scaled time (battle).
class ScalableScriptTimer : public ScriptTimer {};
