/*
 * Records addresses in one process-wide list instead of launching anything. The two filtered
 * openers share one scheme check, which hands an accepted address to the unconditional OpenURL;
 * that call appends it. Reset and the process-state hook both empty the same list.
 */
#include "engine/device/Browser.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

// Held in a function so that the list is built on first use, whatever order static initialization
// runs in.
std::vector<std::string>& opened() {
  static std::vector<std::string> list;
  return list;
}

[[maybe_unused]] const bool kProcessStateReset = ProcessState::OnReset([] { opened().clear(); });

// The scheme before the first ':' in lower case; empty when the address has none that reads as one.
std::string schemeOf(const std::string& url) {
  size_t colon = url.find(':');
  // "example.com/a:b" passes this test with its colon at 13, but the '/' in the cut text then
  // fails the character check, so it has no scheme.
  if (colon == std::string::npos || colon == 0 || colon > 32) return "";
  std::string scheme = url.substr(0, colon);
  // Taken as unsigned char because isalnum is undefined for the negative values a plain char can
  // hold.
  auto schemeChar = [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; };
  if (!std::isalpha(static_cast<unsigned char>(scheme[0])) || !std::all_of(scheme.begin(), scheme.end(), schemeChar))
    return "";
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  return scheme;
}

bool OpenIfScheme(const std::string& url, bool storeToo) {
  std::string scheme = schemeOf(url);
  if (scheme == "http" || scheme == "https" || (storeToo && scheme == Browser::kStoreScheme)) {
    Browser::OpenURL(url);
    return true;
  }
  if (scheme.empty()) LogWarning("[Browser] not opened: an address without a scheme");
  else LogWarning("[Browser] not opened: an address of scheme \"{}\"", scheme);
  return false;
}

}  // namespace

void Browser::OpenURL(const std::string& url) { opened().push_back(url); }

bool Browser::OpenWebURL(const std::string& url) { return OpenIfScheme(url, false); }

bool Browser::OpenStoreURL(const std::string& url) { return OpenIfScheme(url, true); }

bool Browser::IsWebAddress(const std::string& url) {
  std::string scheme = schemeOf(url);
  return scheme == "http" || scheme == "https";
}

const std::vector<std::string>& Browser::Opened() { return opened(); }
void Browser::Reset() { opened().clear(); }

}  // namespace engine
