#pragma once

#include "engine/core/Component.h"
#include "engine/core/Messages.h"
#include "engine/core/Object.h"
#include "publisher/PayChannel.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class GameObjectTemplate;
}  // namespace engine

namespace Orrivane {

// The pay-method chooser: fetches the product's price and pay methods, shows one button per method (at most
// the other entry's Num, the last of them "other") and turns the choice into a store command.
class PurchaseControl : public engine::Component, public engine::MessageReceiver {
 public:
  // Parts by their paths below the chooser; the button template by its resource path.
  std::string guide1Price = "guide1Price", exitBtn = "exitBtn", group = "group";
  // The Microsoft method's own button (the store purchase at once).
  std::string MicrosoftBtn = "MicrosoftBtn";
  engine::Ref<engine::GameObjectTemplate> payMethodBtnTemplate;

  std::string productId;
  std::string productPrice;
  int productCount = 1;
  std::string payDescription;
  std::string callBackId;
  std::vector<PayMethodMode> methodMode;
  std::optional<OtherPayMethodMode> otherPayMethod;

  void initPurchase(bool microsoftPay, const std::string& productId, int productCount,
                    const std::string& payDescription, const std::string& callbackId);
  // A pay-method button's click (its name is its index).
  void PurchaseClick(const std::string& name);
  void OV_Purchase_Control(const PayMethodMode& mode);
  void MSPurchase(bool microsoftPay);
  void MicrosoftClick() { MSPurchase(true); }
  void Exit();

  bool OnMessage(std::string_view name, const std::any& argument) override;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SpawnMethodBtn(std::vector<PayMethodMode> methods);
  void GetMethodIcon(engine::GameObject& target, const std::string& address);
  // Opens the store for `mode`; false (logged, the chooser stays open) when the command is refused.
  bool Open(const PayMethodMode& mode, bool openMicrosoftPay);
};

}  // namespace Orrivane
