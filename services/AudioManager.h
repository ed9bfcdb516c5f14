#pragma once

#include "frame/Base.h"

// Music, sound effects and skill sounds by sound id ("AudioMgr").
class AudioManager : public Manager {};
