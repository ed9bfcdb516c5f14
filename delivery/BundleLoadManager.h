#pragma once

#include "engine/core/Component.h"

// The bundle-load manager: the check sequence and patch download before the bundles are used.
class BundleLoadManager : public engine::Component {};
