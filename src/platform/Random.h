#pragma once
// The platform's pseudo-random generator: a 32-bit linear congruential generator
// (seed := seed * 0x08088405 + 1), with Random(N) = (seed as unsigned 64-bit * N) >> 32.
// There is one generator for the whole module; tests seed it, Randomize seeds it from the clock.

#include <cstdint>
#include <functional>

namespace plat {

class RandomGenerator {
 public:
  explicit RandomGenerator(uint32_t seed = 0) : seed_(seed) {}

  // Uniform integer in 0 .. N - 1; Random(0) is 0. N is taken as unsigned, as the platform did.
  int32_t Random(int32_t n);
  // Uniform double in [0, 1).
  double RandomFloat();
  // Seeds from the clock source (injectable, for tests).
  void Randomize();

  uint32_t Seed() const { return seed_; }
  void SetSeed(uint32_t seed) { seed_ = seed; }

  // The source Randomize reads; the default is the millisecond clock.
  static void SetClockSource(std::function<uint32_t()> source);

 private:
  uint32_t Next();
  uint32_t seed_;
};

// The module's one generator.
RandomGenerator& Rng();

// Shorthands on the module's generator.
inline int32_t Random(int32_t n) { return Rng().Random(n); }
inline void Randomize() { Rng().Randomize(); }

}  // namespace plat
