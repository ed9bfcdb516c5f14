#include "services/HashHelpers.h"

#include <algorithm>
#include <array>
#include <climits>

namespace {

// Each entry is the first prime above twice the one before, so a set that doubles lands on the next entry.
constexpr std::array<int, 29> kPrimes = {
    3,       7,        17,       37,       79,       163,       331,       673,       1361,      2729,
    5471,    10949,    21911,    43853,    87719,    175447,    350899,    701819,    1403641,   2807303,
    5614657, 11229331, 22458671, 44917381, 89834777, 179669557, 359339171, 718678369, 1437356741};

}  // namespace

bool HashHelpers::IsPrime(int candidate) {
  if (candidate < 2) return false;
  if (candidate % 2 == 0) return candidate == 2;
  for (long long divisor = 3; divisor * divisor <= candidate; divisor += 2) {
    if (candidate % divisor == 0) return false;
  }
  return true;
}

int HashHelpers::GetPrime(int min) {
  auto tabled = std::lower_bound(kPrimes.begin(), kPrimes.end(), min);
  if (tabled != kPrimes.end()) return *tabled;
  for (long long candidate = min | 1; candidate < INT_MAX; candidate += 2) {
    if (IsPrime(static_cast<int>(candidate))) return static_cast<int>(candidate);
  }
  return INT_MAX;  // 2^31 - 1 is prime
}
