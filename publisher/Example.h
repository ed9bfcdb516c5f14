#pragma once

#include "engine/core/Component.h"

#include <string>

namespace Orrivane {

// The demo screen: sign-in, pay and rating buttons over the connector, and a hint shown while signed in.
class Example : public engine::Component {
 public:
  // Parts by their paths below this object.
  std::string SignInBtn = "SignInBtn", PayBtn = "PayBtn", RatingBtn = "RatingBtn", Hint = "Hint", Text = "Text";
  bool isMsPay = true;

  // The demo purchase.
  static constexpr const char* kGameProductId = "gem_pack_1";
  static constexpr const char* kStoreProductId = "9NBLGGH4TNMP";
  static constexpr const char* kComment = "Gem pack";
  static constexpr const char* kCallbackId = "demo-callback-1";

  void SignIn();
  void Pay();
  void Rating();

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace Orrivane
