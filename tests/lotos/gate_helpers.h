// tests/lotos/gate_helpers.h
// Shared by the gate tests: a fresh gate world and lists written as blank-separated names.
#pragma once
#include <functional>
#include <sstream>
#include <string>

#include "foundation/memstat.h"
#include "lotos/lotos.h"
#include "lotos/sgatelis.h"
#include "lotos/sgatepai.h"
#include "lotos/sgates.h"
#include "lotos/spretty.h"
#include "lts/ips_unit.h"
#include "tests/support/halt_capture.h"

namespace qur::test {

// The modules in program order; then the gates a..f get the ids 5..10, so names sort as ids do.
inline void InitGates() {
  lotos_Init();
  for (const char* name : {"a", "b", "c", "d", "e", "f"}) gate_add(name);
}

// "a b c" gives the list a, b, c (built back to front, so it reads in the given order).
inline gate_list ListOf(const std::string& names) {
  std::istringstream in(names);
  std::string name;
  gate_list reversed = nullptr;
  while (in >> name) gate_list_add(reversed, gate_add(name));
  gate_list list = gate_list_copy(reversed);
  gate_list_free(reversed);
  return list;
}

inline std::string NamesOf(gate_list list) {
  std::string text;
  for (; list != nullptr; list = list->next) text += (text.empty() ? "" : " ") + gate_name(list->gate);
  return text;
}

inline std::int32_t AllocationsOf(const char* kind) { return RecordType(FindRecordType(kind)).count; }

// What a printer writes to standard output on a fresh line, its lines joined by "|".
inline std::string Printed(const std::function<void()>& print) {
  std::vector<std::string> lines = CaptureLines([&] {
    pretty_reset_empty(pretty_stdout);
    print();
  });
  std::string text;
  for (std::size_t n = 1; n < lines.size(); ++n) text += (n > 1 ? "|" : "") + lines[n];
  return text;
}

}  // namespace qur::test
