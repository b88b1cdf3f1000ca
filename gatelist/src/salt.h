#pragma once
#include <cstdint>
#include <string>

// The pseudo-random generator of the C standard's example, kept here so that
// salts are the same on every C library.
class ExampleRandom {
 public:
  explicit ExampleRandom(uint32_t seed) : state(seed) {}
  int Next() {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) & 0x7FFF);
  }

 private:
  uint32_t state;
};

// Two letters A to Z drawn from the generator seeded with the clock's
// hundredths of a second.
std::string MakeSalt();
