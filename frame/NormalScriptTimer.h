#pragma once

#include "frame/ScriptTimer.h"

// Logic frames on unscaled time.
class NormalScriptTimer : public ScriptTimer {};
