#pragma once

#include "app/Host.h"

// Until the launch chain runs, the host brings resource delivery up itself: the frame's view of the bundle
// loader, the launcher texts' saved language, the built-in resources, and the update module's local start
// (cache wipe by version code, the local client.json, the bundle mode) on the packed package. With
// `looseScripts` the content source tree is served unpacked instead.
void StartDelivery(const HostOptions& options);
void StopDelivery();
