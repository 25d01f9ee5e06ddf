// tests/behaviour/bexpr_helpers.h
// Shared by the behaviour-store tests: a fresh store with the gates a..f, and short builders.
#pragma once
#include <string>

#include "behaviour/behaviour.h"
#include "behaviour/sbehcons.h"
#include "behaviour/sbehexpr.h"
#include "lotos/sgates.h"
#include "lotos/svalcons.h"

namespace qur::test {

// The folder's start-up, an empty store, then the gates a..f (ids 5..10).
inline void InitStore() {
  behaviour_Init();
  bexpr_store_init();
  for (const char* name : {"a", "b", "c", "d", "e", "f"}) gate_add(name);
}

inline gate_id Gate(const char* name) { return gate_add(name); }

// g; B without offers.
inline bexpr Prefix(const char* gate, bexpr continuation) {
  return bexpr_action(Gate(gate), nullptr, nullptr, nullptr, continuation);
}

// g !n; B with one INT offer in a list of its own.
inline bexpr OfferPrefix(const char* gate, int value, bexpr continuation) {
  offer_list offers = nullptr;
  add_value_offer(offers, vexpr_constant(IntSort, value));
  return bexpr_action(Gate(gate), offers, nullptr, nullptr, continuation);
}

inline int NodesInTable() {
  int count = 0;
  bexpr_for_each([&count](bexpr) { ++count; });
  return count;
}

}  // namespace qur::test
