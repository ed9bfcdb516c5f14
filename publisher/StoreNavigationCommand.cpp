/*
 * Stores the purchase quantity, refusing 0 or less before the old count is touched.
 */
#include "publisher/StoreNavigationCommand.h"

#include <stdexcept>

namespace Orrivane {

void StoreNavigationCommand::SetDigitalGoodsCount(int count) {
  if (count <= 0) throw std::out_of_range("DigitalGoodsCount must be greater than zero.");
  count_ = count;
}

}  // namespace Orrivane
