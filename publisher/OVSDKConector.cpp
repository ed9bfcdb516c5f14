#include "publisher/OVSDKConector.h"

#include "engine/core/ProcessState.h"

namespace Orrivane {

OVSDKinitSuccessDele OVSDKConector::ovsdkInitSuccessEvent;
std::string OVSDKConector::UserId;
std::string OVSDKConector::Token;

namespace {
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] {
  OVSDKConector::ovsdkInitSuccessEvent.RemoveAllListeners();
  OVSDKConector::UserId.clear();
  OVSDKConector::Token.clear();
});
}  // namespace

}  // namespace Orrivane
