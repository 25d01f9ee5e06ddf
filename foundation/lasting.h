// foundation/lasting.h
// A module state that is never destroyed: records of other modules point into it, and the order in
// which modules' states would be destroyed at the program's end is no order the toolset chose.
// Its _Init still drops what it holds; at the end the whole of it is simply left.
#pragma once

namespace qur {

template <class T>
union Lasting {
  T value;
  Lasting() : value() {}
  ~Lasting() {}
};

}  // namespace qur
