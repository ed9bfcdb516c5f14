/*
 * Wires three demo buttons to the publisher layer: sign-in and payment go to the connector, rating
 * goes to the core. The handlers look up their target on each press and pass nothing on while it
 * is absent. The hint is refreshed every frame from the core's sign-in flag.
 */
#include "publisher/Example.h"

#include "engine/core/Log.h"
#include "publisher/OVSDK.h"
#include "publisher/OVSDKConector.h"
#include "publisher/PanelParts.h"

namespace Orrivane {

void Example::Start() {
  PanelParts::Hook(*this, SignInBtn, &Example::SignIn);
  PanelParts::Hook(*this, PayBtn, &Example::Pay);
  PanelParts::Hook(*this, RatingBtn, &Example::Rating);
}

void Example::Update() {
  // Only the value 1 shows the hint; a missing core hides it too.
  PanelParts::SetActive(*this, Hint, OVSDK::_Instance && OVSDK::_Instance->IsSignInSuccess == 1);
}

void Example::SignIn() {
  engine::Log("SignIn");
  if (OVSDKConector* connector = OVSDKConector::_instance.Get()) connector->OVLogin();
}

void Example::Pay() {
  engine::Log("pay");
  if (OVSDKConector* connector = OVSDKConector::_instance.Get())
    connector->Payment(kGameProductId, kStoreProductId, isMsPay, 1, kComment, kCallbackId);
}

void Example::Rating() {
  OVSDK* core = OVSDK::_Instance.Get();
  if (!core) return;
  PanelParts::SetLabel(*this, Text, std::string("Rating") + (core->IsRatingReview() ? "True" : "False"));
  engine::Log("Rating{}", core->IsRatingReview() ? "True" : "False");
  if (core->IsRatingReview()) {
    PanelParts::SetLabel(*this, Text, "Rating///////");
    engine::Log("Rating///////");
    core->ShowRatingReview();
  }
}

}  // namespace Orrivane
