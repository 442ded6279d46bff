#include "RandomNumber.h"

#include <cmath>

namespace corvantis {

namespace {

// The state a clock reading t gives: scale * t modulo 2^32, read as signed.
int32_t ScaledSeed(uint32_t scale, std::time_t t) {
  return static_cast<int32_t>(scale * static_cast<uint32_t>(t));
}

}  // namespace

int32_t RandomNumber::_lrand1 = 1000;
int32_t RandomNumber::_lrand2 = 2000;
int32_t RandomNumber::_lrand3 = 3000;

void RandomNumber::InitRandomNumber() {
  // The clock is read once per state, so a second boundary between the reads
  // shows in the later states.
  _lrand1 = ScaledSeed(1000, std::time(nullptr));
  _lrand2 = ScaledSeed(2000, std::time(nullptr));
  _lrand3 = ScaledSeed(3000, std::time(nullptr));
}

void RandomNumber::InitRandomNumber(std::time_t t) {
  _lrand1 = ScaledSeed(1000, t);
  _lrand2 = ScaledSeed(2000, t);
  _lrand3 = ScaledSeed(3000, t);
}

float RandomNumber::GetUniform() {
  _lrand1 = _lcg(171, 0, 30269, _lrand1);
  _lrand2 = _lcg(172, 0, 30307, _lrand2);
  _lrand3 = _lcg(170, 0, 30323, _lrand3);
  const double sum = static_cast<double>(_lrand1) / 30269.0 +
                     static_cast<double>(_lrand2) / 30307.0 +
                     static_cast<double>(_lrand3) / 30323.0;
  return _mod(static_cast<float>(sum), 1.0f);
}

int32_t RandomNumber::_lcg(int a, int c, int32_t M, int32_t R) {
  // The generator was defined on 32-bit longs: the product wraps modulo 2^32
  // (done unsigned to stay clear of signed overflow) and the remainder keeps
  // the sign of the dividend.
  const uint32_t product = static_cast<uint32_t>(a) * static_cast<uint32_t>(R);
  const int32_t next = static_cast<int32_t>(product + static_cast<uint32_t>(c));
  return next % M;
}

float RandomNumber::_mod(float a, float b) {
  const double x = a;
  const double y = b;
  return static_cast<float>(x - std::floor(x / y) * y);
}

}  // namespace corvantis
