// tests/fuzz/sssg_fuzz.cpp
// Parses arbitrary text as a LOTOS specification, checks its recursion and computes the transitions
// of the first states of its root process, as the generator does. Only a bounded number of states is
// expanded, so that a specification with a large or infinite state space still ends quickly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "behaviour/sbehexpr.h"
#include "behaviour/sbprint.h"
#include "behaviour/srecur.h"
#include "behaviour/sssg.h"
#include "behaviour/sstates.h"
#include "lotos/sparser.h"
#include "tests/fuzz/lotos_fuzz_run.h"

namespace {

constexpr int MaxExpandedStates = 64;

void GenerateSome() {
  using namespace qur;
  check_recursion();
  bexpr_canonicalise();
  process_definition_record* root = process_with_index(pretty_stdout, 0);
  if (root == nullptr || root->formal_params != nullptr) return;
  set_root_process(root->body);
  state_space_reset();
  std::vector<state> work{root_state()};
  std::unordered_set<state> seen{root_state()};
  bool incomplete = false;
  for (std::size_t i = 0; i < work.size() && i < MaxExpandedStates && !incomplete; ++i) {
    expand_state(work[i], incomplete);
    for (transition t = state_transitions(work[i]); t != nullptr; t = transition_next(t))
      if (seen.insert(transition_target(t)).second) work.push_back(transition_target(t));
  }
  number_untraversed_actions();
  ss_size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return qur::fuzz::RunOnInputFile(data, size, "qur_sssg_fuzz.lot", [](const std::string& name) {
    if (!qur::parse_file(name)) qur::fuzz::FailLoudly("the parser did not find " + name);
    GenerateSome();
  });
}
