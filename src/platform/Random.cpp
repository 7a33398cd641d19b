/*
 * Steps a 32-bit seed and scales each new value to an integer or a double; Randomize reseeds from
 * one clock function that all generators share.
 */
#include "Random.h"

#include <chrono>

namespace plat {
namespace {

std::function<uint32_t()>& ClockSource() {
  static std::function<uint32_t()> source = [] {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
  };
  return source;
}

}  // namespace

uint32_t RandomGenerator::Next() {
  seed_ = seed_ * 0x08088405u + 1u;
  return seed_;
}

int32_t RandomGenerator::Random(int32_t n) {
  uint64_t s = Next();
  // The high half of the 64-bit product scales the state to n: a state of 0x80000000 with n = 10
  // gives 5.
  return static_cast<int32_t>(static_cast<uint32_t>((s * static_cast<uint32_t>(n)) >> 32));
}

double RandomGenerator::RandomFloat() {
  return static_cast<double>(Next()) / 4294967296.0;
}

void RandomGenerator::Randomize() { seed_ = ClockSource()(); }

void RandomGenerator::SetClockSource(std::function<uint32_t()> source) {
  ClockSource() = std::move(source);
}

RandomGenerator& Rng() {
  static RandomGenerator generator;
  return generator;
}

}  // namespace plat
