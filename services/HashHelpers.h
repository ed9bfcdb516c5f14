#pragma once

// Bucket counts for the hash sets: primes, so that hashes spread over every bucket.
class HashHelpers {
 public:
  // The first tabled prime >= min; past the table, the next odd prime >= min found by trial division.
  static int GetPrime(int min);
  static bool IsPrime(int candidate);
};
