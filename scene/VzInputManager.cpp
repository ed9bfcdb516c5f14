#include "scene/VzInputManager.h"

#include "engine/core/ProcessState.h"
#include "engine/math/Math.h"

#include <algorithm>
#include <map>
#include <vector>

namespace Joyra {

namespace {
// Axis name -> the virtual axes of that name, in registration order.
std::map<std::string, std::vector<VirtualAxis*>> _virtualAxisDictionary;
const bool kReset = engine::ProcessState::OnReset([] { _virtualAxisDictionary.clear(); });
}  // namespace

float VzInputManager::GetAxis(const std::string& name) {
  auto it = _virtualAxisDictionary.find(name);
  if (it == _virtualAxisDictionary.end()) return 0;
  for (VirtualAxis* axis : it->second)
    if (!engine::math::Approximately(axis->GetValue(), 0)) return axis->GetValue();
  return 0;
}

void VzInputManager::RegisterVirtualAxis(VirtualAxis* axis) {
  if (!axis) return;
  auto& list = _virtualAxisDictionary[axis->Name()];
  if (std::find(list.begin(), list.end(), axis) == list.end()) list.push_back(axis);
}

void VzInputManager::UnregisterVirtualAxis(VirtualAxis* axis) {
  if (!axis) return;
  auto it = _virtualAxisDictionary.find(axis->Name());
  if (it == _virtualAxisDictionary.end()) return;
  std::erase(it->second, axis);
  if (it->second.empty()) _virtualAxisDictionary.erase(it);
}

bool VzInputManager::AxisExists(const std::string& name) { return _virtualAxisDictionary.count(name) != 0; }

}  // namespace Joyra
