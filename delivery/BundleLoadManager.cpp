#include "delivery/BundleLoadManager.h"

#include <map>

namespace {

std::map<std::string, double>& downloadTimes() {
  static std::map<std::string, double> times;
  return times;
}

}  // namespace

void BundleLoadManager::SetABNameAndDownLoadTime(const std::string& name, double time) { downloadTimes()[name] = time; }

double BundleLoadManager::GetABDownLoadTime(const std::string& name) {
  auto it = downloadTimes().find(name);
  return it == downloadTimes().end() ? -1 : it->second;
}
