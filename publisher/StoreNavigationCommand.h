#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

#include <optional>
#include <string>

namespace Orrivane {

// A navigation request of the publisher client.
class INavigationCommand {
 public:
  virtual ~INavigationCommand() = default;
  engine::Ref<engine::GameObject> ParentContainer;
  bool CanHandleBackRequest = false;
  // Absent when there is none; an empty comment is still a comment.
  std::optional<std::string> Comment;
  std::string CallbackId;
};

// The purchase to append to the store page's address.
class StoreNavigationCommand : public INavigationCommand {
 public:
  StoreNavigationCommand() { CanHandleBackRequest = true; }

  bool OpenMicrosoftPay = false;
  std::string DigitalGoodsKey;

  int DigitalGoodsCount() const { return count_; }
  // Throws std::out_of_range ("DigitalGoodsCount must be greater than zero.") for 0 or less and keeps the
  // old value.
  void SetDigitalGoodsCount(int count);

 private:
  int count_ = 1;
};

}  // namespace Orrivane
