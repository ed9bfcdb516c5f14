/*
 * Takes a purchase from the choice of a pay method to the opening of the store. initPurchase
 * stores the order and asks a PayChannel for methods and price, then either goes straight to the
 * Microsoft purchase or spawns the buttons. A click carries the button's index to PurchaseClick,
 * which sends the method as a message to the same object; OnMessage hands it to
 * OV_Purchase_Control, which opens the store and closes the chooser. Button names are indexes into
 * `methodMode`, so the two must stay in step.
 */
#include "publisher/PurchaseControl.h"

#include "engine/assets/Asset.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Selectable.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "publisher/OVSDK.h"
#include "publisher/OVSDKConector.h"
#include "publisher/PanelParts.h"
#include "publisher/WebFetch.h"

#include <charconv>
#include <stdexcept>

namespace Orrivane {

void PurchaseControl::Start() {
  PanelParts::Hook(*this, exitBtn, &PurchaseControl::Exit);
  PanelParts::Hook(*this, MicrosoftBtn, &PurchaseControl::MicrosoftClick);
}

// Written every frame, so the price appears whichever of Start and initPurchase ran first.
void PurchaseControl::Update() { PanelParts::SetLabel(*this, guide1Price, productPrice); }

// Runs however the chooser closes, so the mask is ended after a purchase and after Exit alike.
void PurchaseControl::OnDestroy() { OVSDKConector::UIEventMaskEnd(); }

void PurchaseControl::initPurchase(bool microsoftPay, const std::string& id, int count, const std::string& description,
                                   const std::string& callbackId) {
  productId = id;
  productCount = count;
  payDescription = description;
  callBackId = callbackId;
  PayChannel channel(productId);
  // The price and the other entry are read from the same channel after this call; keep that order.
  // The methods are needed even for a Microsoft purchase, which takes its country from the first
  // one.
  methodMode = channel.Paymethods();
  productPrice = channel.goodPrice;
  if (microsoftPay) {
    MSPurchase(true);
    return;
  }
  otherPayMethod = channel.OtherPayMethod();
  SpawnMethodBtn(methodMode);
}

// `methods` is a copy of `methodMode`, so a change to the list has to be made in both.
void PurchaseControl::SpawnMethodBtn(std::vector<PayMethodMode> methods) {
  size_t shown = methods.size();
  // Without an other entry every method gets its button.
  if (otherPayMethod && static_cast<size_t>(otherPayMethod->Num) < methods.size()) {
    // With Num 3 and five methods `last` is 2: entry 2 becomes the other entry and three buttons
    // are shown, two of them ordinary methods. With exactly three methods nothing is replaced, as
    // all fit.
    size_t last = static_cast<size_t>(otherPayMethod->Num) - 1;
    PayMethodMode other;
    other.Name = otherPayMethod->Name;
    other.Icon = otherPayMethod->Icon;
    other.PaymentCountry = methods[0].PaymentCountry;
    // PurchaseClick looks the index up in `methodMode`. Without this write the other button would
    // open the method it replaced.
    methodMode[last] = other;
    methods[last] = other;
    shown = last + 1;
  }
  engine::GameObject* container = PanelParts::Object(*this, group);
  engine::GameObjectTemplate* templ = payMethodBtnTemplate.Get();
  if (!templ) {
    engine::LogError("[PurchaseControl] no pay-method button template");
    return;
  }
  for (size_t i = 0; i < shown; ++i) {
    // Without a group part the buttons go directly under the chooser.
    engine::GameObject* button = templ->Instantiate(GetEngine(), container ? container : &GetGameObject());
    if (!button) continue;
    button->GetTransform().SetLocalPosition({0, 0, 0});
    button->GetTransform().SetLocalScale({1, 1, 1});
    button->SetName(std::to_string(i));
    GetMethodIcon(*button, methods[i].Icon.value_or(std::string()));
    // The listener holds a reference it checks and its own copy of the name, because a click may
    // come when the chooser is already gone.
    if (auto* click = button->GetComponentInChildren<engine::Button>(true))
      click->onClick.AddListener([self = engine::Ref<PurchaseControl>(this), name = button->Name()] {
        if (self) self->PurchaseClick(name);
      });
  }
}

void PurchaseControl::GetMethodIcon(engine::GameObject& target, const std::string& address) {
  if (address.empty()) return;
  engine::GameObject* icon = target.FindChild("Icon");
  // The picture arrives later, when the button may have been destroyed, so the callback keeps a
  // checked reference to the image. A button without an "Icon" child uses its own image.
  engine::Ref<engine::Image> image(icon ? icon->GetComponent<engine::Image>() : target.GetComponent<engine::Image>());
  StartRoutine(WebGet(address, [image](const WebReply& reply) {
    if (!image || !reply.error.empty()) return;
    auto decoded = engine::Asset::Decode("payMethodIcon", engine::AssetType::Sprite,
                                         std::vector<uint8_t>(reply.body.begin(), reply.body.end()));
    // Data that can't be decoded to a sprite gives null here, and the template's picture stays.
    auto* picture = dynamic_cast<engine::SpriteAsset*>(decoded.get());
    if (!picture) return;
    auto texture = std::make_shared<engine::Texture>(
        engine::Texture{"payMethodIcon", picture->Width(), picture->Height(), picture->Pixels()});
    auto rect = engine::Rect{0, 0, static_cast<float>(picture->Width()), static_cast<float>(picture->Height())};
    image->SetSprite(engine::Sprite::Create(texture, rect, {0, 0}));
  }));
}

// The whole name must be a number within the list: "2" is taken with three methods, while "3",
// "2x", "-1" and an empty name are logged and ignored.
void PurchaseControl::PurchaseClick(const std::string& name) {
  engine::Log("button::name::{}", name);
  size_t index = 0;
  auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
  if (error != std::errc() || end != name.data() + name.size() || index >= methodMode.size()) {
    engine::LogError("[PurchaseControl] no pay method at {}", name);
    return;
  }
  engine::SendMessage(GetGameObject(), "OV_Purchase_Control", methodMode[index]);
}

// The message is claimed by its name, even when the argument is no PayMethodMode; the pointer form
// of any_cast then gives null instead of throwing.
bool PurchaseControl::OnMessage(std::string_view name, const std::any& argument) {
  if (name != "OV_Purchase_Control") return false;
  if (const auto* mode = std::any_cast<PayMethodMode>(&argument)) OV_Purchase_Control(*mode);
  return true;
}

bool PurchaseControl::Open(const PayMethodMode& mode, bool openMicrosoftPay) {
  StoreNavigationCommand command;
  // The command rejects an unacceptable order by throwing; turning that into false keeps the
  // chooser open for its callers.
  try {
    command.DigitalGoodsKey = productId;
    command.SetDigitalGoodsCount(productCount);
  } catch (const std::out_of_range& refused) {
    engine::LogError("[PurchaseControl] {}", refused.what());
    return false;
  }
  command.CallbackId = callBackId;
  command.Comment = payDescription;
  command.OpenMicrosoftPay = openMicrosoftPay;
  // The command lives on this stack frame, so the pointer is good only during the call.
  if (OVSDK* core = OVSDK::_Instance.Get()) core->OpenStore(&command, mode);
  return true;
}

void PurchaseControl::OV_Purchase_Control(const PayMethodMode& mode) {
  engine::Log("{}", mode.Name.value_or(std::string()));
  if (Open(mode, false)) GetEngine().Destroy(&GetGameObject());
}

void PurchaseControl::MSPurchase(bool microsoftPay) {
  PayMethodMode mode;
  mode.Name = "微软";
  mode.PaymentCode = "microsoft";
  // "CN" is used only when the product has no methods at all; a first method without a country
  // gives an empty one.
  mode.PaymentCountry = methodMode.empty() ? std::string("CN") : methodMode[0].PaymentCountry.value_or(std::string());
  mode.PaymentType = "S";
  if (Open(mode, microsoftPay)) GetEngine().Destroy(&GetGameObject());
}

void PurchaseControl::Exit() { GetEngine().Destroy(&GetGameObject()); }

}  // namespace Orrivane
