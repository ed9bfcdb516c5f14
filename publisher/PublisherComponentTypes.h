#pragma once

namespace Orrivane {

// Makes the publisher client's components available to scene files and templates under their type names.
// Templates are named by their built-in resource path ("Publisher/OV_SignIn_Panel"), scene objects by their
// path from a root (built earlier in the same file), parts of a panel by their path below the panel:
//   OVSDK {Host, appKey, osVersion, appVersion, appUrl, language, TermsPageId}
//   OVSDKConector {sdkCanvas, SignInObj, purchaseObj, timeCold}
//   SignInControl {Register, Guest, BindEmailObj}, GuestControl, Register, BindEmail
//   LauangeChange {_lauange: "English" or "Chinese", labels: {group: [paths]}}
//   PurchaseControl {payMethodBtnTemplate}, PayPanelLayout {m_itemRectTran: [paths], m_gridLayoutGroup, bottom}
//   Example {isMsPay}
void RegisterPublisherComponentTypes();

}  // namespace Orrivane
