#pragma once

#include "app/Host.h"

// Until the launch chain runs, the host brings resource delivery up itself (its hooks are the wiring's):
// the update module's local start (cache wipe by version code, the local client.json, the bundle mode, the
// manifest preload) and the update screen on the packed package, or with `looseScripts` the content tree's client.json.
void StartDelivery(const HostOptions& options);
