#pragma once

#include "frame/Base.h"

// The push-notification connector ("PushMgr").
class SDKPushXG : public Manager {};
