#pragma once

#include "frame/Base.h"

// Script-facing file downloads.
class DownloadManager : public Manager {};
