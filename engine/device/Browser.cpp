#include "engine/device/Browser.h"

namespace engine {
namespace {

std::vector<std::string>& opened() {
  static std::vector<std::string> list;
  return list;
}

}  // namespace

void Browser::OpenURL(const std::string& url) { opened().push_back(url); }
const std::vector<std::string>& Browser::Opened() { return opened(); }
void Browser::Reset() { opened().clear(); }

}  // namespace engine
