// The process-wide uniform generator (Wichmann-Hill, AS 183). Every object
// draws from the same shared state.
#ifndef VELUMTRIX_RANDOMNUMBER_H
#define VELUMTRIX_RANDOMNUMBER_H

#include <cstdint>
#include <ctime>

namespace corvantis {

class RandomNumber {
 public:
  RandomNumber() = default;
  ~RandomNumber() = default;

  // Seeds the three states from the calendar clock.
  static void InitRandomNumber();
  // The clock seam: seeds as if the clock read t.
  static void InitRandomNumber(std::time_t t);

  // A value in [0, 1).
  float GetUniform();

 private:
  static int32_t _lcg(int a, int c, int32_t M, int32_t R);
  static float _mod(float a, float b);

  static int32_t _lrand1;
  static int32_t _lrand2;
  static int32_t _lrand3;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::RandomNumber;

#endif
