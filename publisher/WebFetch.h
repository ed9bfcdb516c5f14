#pragma once

#include "engine/core/Routine.h"

#include <functional>
#include <string>

namespace Orrivane {

// What an asynchronous GET gives its routine: whether the transfer is done, its error text (empty on success)
// and the body.
struct WebReply {
  bool done = false;
  std::string error;
  std::string body;
};

// A resumable routine that GETs `url` with the engine's web requests and, once the transfer has completed,
// calls `then`. Host it on the component it belongs to (Component::StartRoutine): when that dies, the
// transfer is dropped and `then` never runs. The address is never logged.
engine::Routine WebGet(std::string url, std::function<void(const WebReply&)> then);

// The kind of a failed transfer for the log, without the address or the transport's own words: "no answer"
// or "HTTP status N".
std::string FailureKind(bool networkError, long status);

}  // namespace Orrivane
