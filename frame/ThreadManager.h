#pragma once

#include "frame/Base.h"

// The worker thread for file work and downloads.
class ThreadManager : public Manager {};
