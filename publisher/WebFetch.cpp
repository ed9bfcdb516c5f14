/*
 * Runs one GET as a routine and hands the outcome to a callback, reducing a failure to a short
 * kind.
 */
#include "publisher/WebFetch.h"

#include "engine/web/WebRequest.h"

#include <fmt/format.h>

namespace Orrivane {

engine::Routine WebGet(std::string url, std::function<void(const WebReply&)> then) {
  std::unique_ptr<engine::WebRequest> request = engine::WebRequest::Get(std::move(url));
  request->Send();
  // The request is owned by the routine's own frame, so the raw pointer in the wait condition
  // stays valid while the routine is suspended.
  if (!request->IsDone()) co_await engine::WaitUntil([r = request.get()] { return r->IsDone(); });
  WebReply reply;
  reply.done = request->IsDone();
  reply.error =
      request->Error().empty() ? std::string() : FailureKind(request->IsNetworkError(), request->ResponseCode());
  reply.body = request->Text();
  then(reply);
}

std::string FailureKind(bool networkError, long status) {
  // An error with a status below 400 is no HTTP failure, so it counts as no answer.
  if (networkError || status < 400) return "no answer";
  return fmt::format("HTTP status {}", status);
}

}  // namespace Orrivane
