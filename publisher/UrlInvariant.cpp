/*
 * Holds the one shared host and prefixes it to paths. A process-state reset empties it, and Url
 * then gives the bare path until it is set again.
 */
#include "publisher/UrlInvariant.h"

#include "engine/core/ProcessState.h"

#include <fmt/format.h>

namespace Orrivane::Service {

std::string UrlInvariant::Host;

std::string UrlInvariant::Url(std::string_view path) { return fmt::format("{0}{1}", Host, path); }

namespace {
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] { UrlInvariant::Host.clear(); });
}  // namespace

}  // namespace Orrivane::Service
