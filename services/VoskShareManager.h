#pragma once

#include "frame/Base.h"

// The social-share connector.
class VoskShareManager : public Manager {};
