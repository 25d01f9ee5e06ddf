// tests/behaviour/sbehexpr_test.cpp
#include "behaviour/sbehexpr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviour/sbehcons.h"
#include "foundation/memstat.h"
#include "lotos/sgatelis.h"
#include "lotos/sgatepai.h"
#include "lotos/svalcons.h"
#include "tests/behaviour/bexpr_helpers.h"
#include "tests/support/halt_capture.h"
#include "tests/support/flavour_skip.h"

namespace qur {
namespace {

using test::Gate;
using test::NodesInTable;
using test::Prefix;

// Tests the store of behaviour expression nodes: how a node's hash picks its bucket, which
// constructions give back an existing node, and how nodes are rewritten in place, merged by
// canonicalisation and freed by collection. SetUp gives each test a fresh store, so the expected
// hashes depend on the order in which the test makes its nodes. Make and RenameTemplate build
// loose records; these go to bexpr_make to be interned or to bexpr_replace to overwrite a node
// that exists already. The last tests compare the printed statistics and the messages with which
// failed checks halt.
class sbehexpr : public ::testing::Test {
 protected:
  void SetUp() override { test::InitStore(); }
};

// Only the operator is set; the caller fills in the operands that its operator needs. The nil
// checks in the last test pass such records on unfilled.
bexpr_record Make(bexpr_operator op) {
  bexpr_record t;
  t.op = op;
  return t;
}

// The two one-element lists are paired by position, so the gate in from becomes the gate in to.
// The result is an interned index, which is what a rename node stores.
gpl_index Relabelling(const char* from, const char* to) {
  gate_list a = nullptr;
  gate_list b = nullptr;
  gate_list_add(a, Gate(from));
  gate_list_add(b, Gate(to));
  return gpl_intern(gpl_allocate(a, b));
}

// Calls serve as placeholders that tests overwrite later with bexpr_replace. Calls that agree in
// everything are one node, so a test that needs two placeholders must give them different caller
// numbers.
bexpr Call(int caller_number) { return bexpr_process_call(FirstLiteralId, nullptr, caller_number, 0); }

// Returns a record outside the store, so building it neither looks for an equal node nor changes a
// bucket.
bexpr_record RenameTemplate(gpl_index r, bexpr body) {
  bexpr_record t = Make(rename_op);
  t.relabelling = r;
  t.body = body;
  return t;
}

TEST_F(sbehexpr, RegistersItsRecordKindsInOrder) {
  if (WindowsFlavour) GTEST_SKIP() << test::NoRecordStatistics;
  const char* kinds[] = {"expr_offer_record", "bexpr_record", "bexpr_stack", "bexpr_hash_table",
                         "process_definition_record"};
  const int sizes[] = {10, 34, 9, 8016, 23};
  int first = FindRecordType(kinds[0]);
  ASSERT_GT(first, 0);
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(kinds[k]);
    EXPECT_EQ(FindRecordType(kinds[k]), first + k);
    EXPECT_EQ(RecordType(first + k).size, sizes[k]);
  }
  EXPECT_EQ(RecordType(FindRecordType("bexpr_hash_table")).count, 1);
}

// Node serials start at 1 with the first node made: stop is 1, a; stop is 2.
TEST_F(sbehexpr, HashRowsGiveTheBucket) {
  // stop has to be made first and the prefix second: the sums in the table below use 1 for stop
  // and 2 for a; stop.
  bexpr stop = bexpr_stop();
  bexpr a_stop = Prefix("a", stop);  // 3*5 + 5*1 = 20
  EXPECT_EQ(stop->hash, 0);
  EXPECT_EQ(a_stop->hash, 20);
  // Made after the two nodes above, so that these keep the serials 1 and 2 that the cases count
  // on.
  EXPECT_EQ(bexpr_error()->hash, 2);
  EXPECT_EQ(bexpr_catastrophe()->hash, 12);

  struct Case { const char* what; bexpr_record node; int want; };
  // The 2 is just a number for the hash; this test interns no relabelling of its own.
  bexpr_record rename = RenameTemplate(2, stop);
  bexpr_record choice = Make(choice_op);
  choice.left = a_stop;
  choice.right = stop;
  bexpr_record sum = Make(ranged_sum_op);
  sum.slot = 2;
  sum.current = 3;
  // Were the bound hashed too, this 9 would change the expected 14 + 90 + 11 = 115.
  sum.high = 9;
  sum.body = stop;
  bexpr_record state = Make(state_node_op);
  state.file = 2;
  state.state_number = 100;
  bexpr_record lts = Make(lts_node_op);
  lts.file = 1;
  lts.node_number = 5;
  // 32020 is 15 * 2003 + 1975. Division in C++ truncates toward zero, so the remainder of -32020
  // is -1975, and its magnitude is the bucket. Moving the remainder into the positive range by
  // adding 2003 would give 28 instead.
  bexpr_record far = lts;
  far.file = 20;
  far.node_number = 32000;
  // 17034 + 51 + 28 = 17113, and 17113 - 8 * 2003 = 1089. Callee and caller number have the same
  // factor, so only their sum counts.
  bexpr_record call = Make(process_call_op);
  call.callee = 1002;
  call.caller_number = 3;
  call.arg_base = 4;
  const Case cases[] = {
      {"rename: 5*2 + 7*1", rename, 17},
      {"choice: 7*2 + 11*1", choice, 25},
      {"ranged sum: 7*2 + 30*3 + 11*1, high not hashed", sum, 115},
      {"state node: -19*(100+2)", state, 1938},
      {"lts node: -(5+1)", lts, 6},
      {"lts node: -(32000+20) keeps the sign in the remainder", far, 1975},
      {"call: 17*1002 + 17*3 + 7*4", call, 1089},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The hash is taken from the loose record first; interning then has to put the node into that
    // same bucket.
    EXPECT_EQ(bexpr_hash(c.node), c.want);
    bexpr n = bexpr_make(c.node);
    EXPECT_EQ(bucket_head(c.want), n);  // new nodes go to the head of their bucket
  }
}

TEST_F(sbehexpr, ANodeTakenOutOfItsBucketGoesBackAtItsHead) {
  bexpr a = Prefix("a", bexpr_stop());
  const int bucket = bexpr_hash(*a);
  ASSERT_EQ(bucket_head(bucket), a);
  bucket_remove(a);
  EXPECT_NE(bucket_head(bucket), a);
  bucket_insert(a);
  EXPECT_EQ(bucket_head(bucket), a);
  EXPECT_EQ(a->hash, bucket);
}

TEST_F(sbehexpr, AnActionTemplateStartsWithItsGateAndNoOffersOrValues) {
  bexpr_record t = Make(action_op);
  add_value_offer(t.offers, vexpr_constant(IntSort, 3));
  t.aux_value_1 = vexpr_constant(IntSort, 1);
  t.aux_value_2 = vexpr_constant(IntSort, 2);
  action_template_init(&t, Gate("g"));
  EXPECT_EQ(t.gate, Gate("g"));
  EXPECT_EQ(t.offers, nullptr);
  EXPECT_EQ(t.aux_value_1, nullptr);
  EXPECT_EQ(t.aux_value_2, nullptr);
}

// Two relations are checked apart: pointer identity, which interning gives, and bexpr_equal, which
// compares contents. A field that is hashed but not compared can leave equal contents in two
// nodes, because a lookup starts from the hash.
TEST_F(sbehexpr, WhichNodesMergeAndWhichStayApart) {
  bexpr stop = bexpr_stop();
  EXPECT_EQ(bexpr_stop(), stop);
  EXPECT_EQ(bexpr_error(), bexpr_error());
  EXPECT_EQ(bexpr_catastrophe(), bexpr_catastrophe());

  // Offers enter the hash by their list: the same offers written twice are two nodes, though equal.
  bexpr once = test::OfferPrefix("a", 1, stop);
  bexpr twice = test::OfferPrefix("a", 1, stop);
  EXPECT_NE(once, twice);
  EXPECT_TRUE(bexpr_equal(*once, *twice));

  // The name of a let is hashed but not compared.
  vexpr one = vexpr_constant(IntSort, 1);
  // Both calls of Prefix give the same node, so the two lets differ in nothing but the name.
  bexpr x = bexpr_let(1, FirstLiteralId, one, Prefix("a", stop));
  bexpr y = bexpr_let(1, FirstLiteralId + 1, one, Prefix("a", stop));
  EXPECT_NE(x, y);
  EXPECT_TRUE(bexpr_equal(*x, *y));

  // The bound of a ranged sum is compared but not hashed.
  bexpr low = bexpr_ranged_sum(1, Prefix("a", stop), 0, 3);
  // The hash leads both sums to one chain, where the comparison tells the bounds 3 and 4 apart.
  bexpr high = bexpr_ranged_sum(1, Prefix("a", stop), 0, 4);
  EXPECT_NE(low, high);
  EXPECT_EQ(low->hash, high->hash);

  // Parallel nodes merge on the same set object only.
  gate_set set = gate_set_delta();
  bexpr left = Prefix("a", stop);
  bexpr right = Prefix("b", stop);
  bexpr p = bexpr_parallel(set, left, right);
  EXPECT_EQ(bexpr_parallel(set, left, right), p);
  // The second call of gate_set_delta gives an equal set in another object: the contents compare
  // equal, yet interning keeps two nodes.
  bexpr q = bexpr_parallel(gate_set_delta(), left, right);
  EXPECT_NE(q, p);
  EXPECT_TRUE(bexpr_equal(*p, *q));
  EXPECT_EQ(p->sync_set, set);

  // Calls that differ only in their argument base share a bucket (7*2003) yet stay two nodes.
  bexpr c0 = bexpr_process_call(FirstLiteralId, nullptr, 1, 0);
  // 2003 is the modulus of the hash, so this base adds a whole multiple of it and leaves the
  // remainder unchanged.
  bexpr c1 = bexpr_process_call(FirstLiteralId, nullptr, 1, 2003);
  EXPECT_EQ(c0->hash, c1->hash);
  EXPECT_NE(c0, c1);
  EXPECT_FALSE(bexpr_equal(*c0, *c1));
  // c1 now stands before c0 in their chain, so finding c0 again means going past a node with the
  // same hash.
  EXPECT_EQ(bexpr_process_call(FirstLiteralId, nullptr, 1, 0), c0);
}

// The lookups take the node number first and the file second, the other way round from the
// constructors: the node made with (1, 7) is found by (7, 1).
TEST_F(sbehexpr, LookupsFindStateAndLtsNodes) {
  EXPECT_EQ(state_node_lookup(7, 1), nullptr);
  bexpr s = bexpr_state_node(1, 7, bexpr_stop());
  bexpr l = bexpr_lts_node(2, 7, bexpr_stop());
  EXPECT_EQ(state_node_lookup(7, 1), s);
  EXPECT_EQ(lts_node_lookup(7, 2), l);
  // File 1 does have a node 7, but it is a state node, so this also shows that the two kinds are
  // not mixed up.
  EXPECT_EQ(lts_node_lookup(7, 1), nullptr);
  EXPECT_EQ(lts_node_lookup(8, 2), nullptr);
}

TEST_F(sbehexpr, OperandsAndStack) {
  bexpr stop = bexpr_stop();
  bexpr a = Prefix("a", stop);
  bexpr both = bexpr_choice(a, Prefix("b", stop));
  EXPECT_EQ(bexpr_left(a, false), stop);
  EXPECT_EQ(bexpr_right(a, false), nullptr);
  EXPECT_NE(bexpr_right(both, false), nullptr);
  // A nil node and an operator without operands both give nil. An operator that needs an operand
  // and has none halts instead, as the last test shows.
  EXPECT_EQ(bexpr_left(nullptr, false), nullptr);
  EXPECT_EQ(bexpr_left(stop, false), nullptr);
  process_definition_record* def = process_definition_new(FirstLiteralId, nullptr, nullptr, nullptr);
  // The owner marks stop as the body of a process. The flag decides whether that matters: with
  // false the operand was returned above, with true it is withheld.
  stop->owner = def;
  EXPECT_EQ(bexpr_left(a, true), nullptr);  // walks do not enter another process's body

  bstack stack = nullptr;
  bstack_push(stack, a, 1);
  bstack_push(stack, stop, 2);
  EXPECT_EQ(bstack_top(stack), stop);
  // Overwrites the flag 2 that was pushed with stop and leaves the entry in place, so the pops
  // still give stop and then a.
  bstack_set_top_flag(stack, 5);
  EXPECT_EQ(bstack_top_flag(stack), 5);
  EXPECT_EQ(bstack_pop(stack), stop);
  EXPECT_EQ(bstack_pop(stack), a);
  EXPECT_TRUE(bstack_empty(stack));
}

TEST_F(sbehexpr, ProcessDefinitionsNewestFirst) {
  gate_list gates = nullptr;
  gate_list_add(gates, Gate("b"));
  gate_list_add(gates, Gate("a"));
  process_definition_record* p = process_definition_new(FirstLiteralId, gates, nullptr, nullptr);
  process_definition_record* q = process_definition_new(FirstLiteralId + 1, nullptr, nullptr, p);
  EXPECT_EQ(process_definitions(), q);
  EXPECT_EQ(q->next, p);
  EXPECT_EQ(q->parent, p);
  EXPECT_EQ(process_count(), 2);
  EXPECT_NE(p->formal_gates, gates);  // a copy
  EXPECT_EQ(gate_list_length(p->formal_gates), 2);
  EXPECT_EQ(p->body, nullptr);
  if (WindowsFlavour) GTEST_SKIP() << test::NoRecordStatistics;
  EXPECT_EQ(RecordType(FindRecordType("process_definition_record")).count, 2);
}

TEST_F(sbehexpr, ReplaceKeepsIdentityAndCopiesOffersBeforeFreeingThem) {
  bexpr stop = bexpr_stop();
  bexpr n = test::OfferPrefix("a", 7, stop);
  offer_list old = n->offers;
  bexpr_record templ = *n;  // the template holds the node's own list
  templ.continuation = Prefix("b", stop);
  // n and templ share one offer list here. Freeing it before the copy is made would leave the
  // template pointing at freed records.
  bexpr_replace(n, templ);
  ASSERT_NE(n->offers, nullptr);
  EXPECT_NE(n->offers, old);
  EXPECT_TRUE(vexpr_equal(n->offers->value, vexpr_constant(IntSort, 7)));
  EXPECT_EQ(n->offers->next, nullptr);
  EXPECT_EQ(n->continuation, templ.continuation);
  // The continuation is part of the hash, so the rewritten node has to be linked under its new
  // hash to be found.
  EXPECT_EQ(bucket_find(n->hash, *n), n);
}

TEST_F(sbehexpr, ReplacedNodesWaitAsDuplicatesAndFollowLaterRewrites) {
  bexpr q = Prefix("b", bexpr_stop());
  gpl_index r = Relabelling("a", "c");
  gpl_index r2 = Relabelling("a", "d");
  bexpr m = bexpr_rename(r, q);
  // A call is taken and overwritten because asking for an equal rename would just give m back, and
  // the test needs a second object with that content.
  bexpr call = Call(1);
  bexpr_replace(call, RenameTemplate(r, q));  // equal to m: waits, out of the table
  EXPECT_EQ(bucket_find(m->hash, *m), m);
  int in_table = NodesInTable();
  bexpr_replace(m, RenameTemplate(r2, q));  // the waiting copy of m's old content follows it
  // call was not replaced again by name. It changes because it was waiting as a duplicate of what
  // m held before.
  EXPECT_EQ(call->relabelling, r2);
  EXPECT_EQ(m->relabelling, r2);
  // m is only linked anew under its new content, and the duplicate does not come back into the
  // table.
  EXPECT_EQ(NodesInTable(), in_table);
}

TEST_F(sbehexpr, CanonicaliseMergesEqualSubexpressions) {
  bexpr stop = bexpr_stop();
  bexpr q = Prefix("b", stop);
  gpl_index r = Relabelling("a", "c");
  bexpr call1 = Call(1);
  bexpr call2 = Call(2);
  // The prefixes are two nodes because their continuations differ. They become equal only when
  // both calls have been given the same content.
  bexpr p1 = Prefix("a", call1);
  bexpr p2 = Prefix("a", call2);
  bexpr body = bexpr_choice(p1, p2);
  process_definition_record* def = process_definition_new(FirstLiteralId, nullptr, nullptr, nullptr);
  def->body = body;
  bexpr_replace(call1, RenameTemplate(r, q));
  bexpr_replace(call2, RenameTemplate(r, q));
  // Taken after the replacements: both calls and both prefixes are still in use, the waiting
  // duplicate included.
  int before = bexpr_in_use();

  bexpr_canonicalise();
  EXPECT_EQ(def->body, body);
  EXPECT_EQ(body->left, body->right);  // a; call1 and a; call2 are one node now
  EXPECT_EQ(bexpr_in_use(), before - 2);  // the second call and the second prefix are freed
  EXPECT_EQ(body->owner, def);
  // No node is waiting outside the table any more, so the nodes linked in buckets and the nodes in
  // use are the same number.
  EXPECT_EQ(NodesInTable(), bexpr_in_use());

  int nodes = NodesInTable();
  // A second pass finds nothing left to merge and must leave both counts as they are.
  bexpr_canonicalise();
  EXPECT_EQ(NodesInTable(), nodes);
  EXPECT_EQ(bexpr_in_use(), nodes);
}

TEST_F(sbehexpr, OwnerStaysWithTheInnerBody) {
  bexpr inner = Prefix("b", bexpr_stop());
  process_definition_record* q = process_definition_new(FirstLiteralId, nullptr, nullptr, nullptr);
  q->body = inner;
  inner->owner = q;
  process_definition_record* p = process_definition_new(FirstLiteralId + 1, nullptr, nullptr, nullptr);
  // inner can now be reached in two ways, as the body of q and below the rename in p, and must
  // keep q as its owner.
  p->body = bexpr_rename(Relabelling("b", "c"), inner);
  bexpr_canonicalise();
  EXPECT_EQ(inner->owner, q);
  // The rename at the top of p's body gets no owner, unlike the choice in the test above, which
  // gets its definition.
  EXPECT_EQ(p->body->owner, nullptr);
}

TEST_F(sbehexpr, BodyOfBexprAndRenameChains) {
  bexpr inner = Prefix("a", bexpr_stop());
  process_definition_record* def = process_definition_new(FirstLiteralId, nullptr, nullptr, nullptr);
  gpl_index ab = Relabelling("a", "b");
  gpl_index bc = Relabelling("b", "c");
  // Built from templates so that the two relabellings stay two nested nodes, which is the chain
  // that the functions below have to walk.
  bexpr middle = bexpr_make(RenameTemplate(ab, inner));
  bexpr outer = bexpr_make(RenameTemplate(bc, middle));
  outer->owner = def;
  EXPECT_EQ(body_of_bexpr(outer), inner);
  // The composition works from the inside out: a becomes b by the inner relabelling, then c by the
  // outer one.
  EXPECT_EQ(gpl_apply(Gate("a"), rename_chain_compose(outer, inner)), Gate("c"));
  // From a node to itself there is no rename to pass, which gives the identity.
  EXPECT_EQ(rename_chain_compose(inner, inner), gpl_identity);
}

TEST_F(sbehexpr, BodyOfBexprStopsOnRecursionThroughRelabellings) {
  process_definition_record* def = process_definition_new(FirstLiteralId, nullptr, nullptr, nullptr);
  gpl_index r = Relabelling("a", "b");
  // Neither node can refer to the other before both exist, so two calls are made first and then
  // turned into renames of each other.
  bexpr c1 = Call(1);
  bexpr c2 = Call(2);
  bexpr_replace(c1, RenameTemplate(r, c2));
  // Closes the ring: c1 leads to c2 and c2 back to c1. Each step meets another rename and never a
  // body, so a walk without a check would not end.
  bexpr_replace(c2, RenameTemplate(r, c1));
  c1->owner = def;
  c2->owner = def;
  test::Halted h = test::RunToHalt([&] { body_of_bexpr(c1); });
  EXPECT_EQ(h.lines, (std::vector<std::string>{"uncontrolled recursion detected!", ""}));
  EXPECT_EQ(h.exit_code, 0);
}

// At namespace scope so that the lambda without captures given to gc_register_roots can use it.
bexpr g_held = nullptr;  // what the test's root marker holds

TEST_F(sbehexpr, CollectionKeepsWhatBodiesExternalNodesAndRootsReach) {
  bexpr stop = bexpr_stop();
  process_definition_record* def = process_definition_new(FirstLiteralId, nullptr, nullptr, nullptr);
  def->body = Prefix("a", stop);
  // Nothing in the store's roots leads to these two nodes, so they make up the whole loss of two
  // below; the stop under them is held by others.
  bexpr lost = Prefix("b", Prefix("c", stop));
  // No body or root marker refers to this node, yet it and its body are kept: external nodes are
  // starting points of the marking.
  bexpr external = bexpr_lts_node(1, 1, Prefix("d", stop));
  g_held = bexpr_choice(Prefix("e", stop), Prefix("f", stop));
  gc_register_roots([] { gc_mark_from(g_held); });
  int before = NodesInTable();

  std::vector<std::string> lines = test::CaptureLines(collect_garbage);
  // The collection shows one g and wipes it again with backspace, blank, backspace.
  EXPECT_EQ(lines, std::vector<std::string>{"g\b \b"});
  EXPECT_EQ(NodesInTable(), before - 2);  // b; c; stop and c; stop
  EXPECT_EQ(bexpr_in_use(), before - 2);
  EXPECT_EQ(bucket_find(lost->hash, *lost), nullptr);
  for (bexpr kept : {def->body, external, external->body, g_held, g_held->left, g_held->right, stop}) {
    EXPECT_EQ(bucket_find(kept->hash, *kept), kept);
    // The marks are back at 0, so no node passes for reached before the next collection has walked
    // the graph.
    EXPECT_EQ(kept->gc_mark, 0);
  }
  // A second collection right after frees nothing.
  test::CaptureLines(collect_garbage);
  EXPECT_EQ(NodesInTable(), before - 2);
}

std::vector<bexpr> g_kept;  // what the root marker of the many-nodes test holds

// Enough nodes for the store's index to grow many times and for some keys to share the bits a
// probe compares first; the collection then frees every other node, emptying slots across it.
TEST_F(sbehexpr, ManyNodesStayFoundThroughGrowthAndCollection) {
  constexpr int Leaves = 300;
  std::vector<bexpr> leaves{bexpr_stop()};
  while (leaves.size() < Leaves) leaves.push_back(Prefix("a", leaves.back()));
  g_kept = leaves;
  std::vector<bexpr_record> kept;
  std::vector<bexpr_record> lost;
  for (bexpr left : leaves) {
    for (bexpr right : leaves) {
      bexpr_record t = Make(choice_op);
      t.left = left;
      t.right = right;
      bexpr n = bexpr_make(t);
      if ((kept.size() + lost.size()) % 2 == 0) {
        kept.push_back(t);
        g_kept.push_back(n);
      } else {
        lost.push_back(t);
      }
    }
  }
  auto misfound = [&] {  // kept contents that no longer lead to their node
    int count = 0;
    for (std::size_t k = 0; k < kept.size(); ++k) count += bexpr_make(kept[k]) != g_kept[Leaves + k];
    return count;
  };
  EXPECT_EQ(misfound(), 0);
  const int before = bexpr_in_use();
  gc_register_roots([] {
    for (bexpr n : g_kept) gc_mark_from(n);
  });
  test::CaptureLines(collect_garbage);
  EXPECT_EQ(bexpr_in_use(), before - static_cast<int>(lost.size()));
  EXPECT_EQ(misfound(), 0);
  int still_found = 0;
  for (const bexpr_record& t : lost) still_found += bucket_find(bexpr_hash(t), t) != nullptr;
  EXPECT_EQ(still_found, 0);
  for (const bexpr_record& t : lost) bexpr_make(t);
  EXPECT_EQ(bexpr_in_use(), before);
  EXPECT_EQ(misfound(), 0);
  g_kept.clear();
}

// Prefixes of one gate and continuation with an offer each share one key; their offer lists spread
// them over the buckets, so each bucket holds several unequal nodes of that key. Collecting every
// node but each third takes nodes out of those lists at their front, middle and end.
TEST_F(sbehexpr, UnequalNodesOfOneKeyStayFoundThroughCollection) {
  constexpr int Count = 6000;  // about three to a bucket
  bexpr stop = bexpr_stop();
  g_kept.clear();
  std::vector<bexpr> lost;
  for (int k = 0; k < Count; ++k) (k % 3 == 0 ? g_kept : lost).push_back(test::OfferPrefix("a", k, stop));
  auto misfound = [&](const std::vector<bexpr>& nodes) {  // nodes their own content does not find
    int count = 0;
    for (bexpr n : nodes) count += bexpr_make(*n) != n;
    return count;
  };
  EXPECT_EQ(misfound(g_kept), 0);
  EXPECT_EQ(misfound(lost), 0);
  const int before = bexpr_in_use();
  gc_register_roots([] {
    for (bexpr n : g_kept) gc_mark_from(n);
  });
  test::CaptureLines(collect_garbage);
  EXPECT_EQ(bexpr_in_use(), before - static_cast<int>(lost.size()));
  EXPECT_EQ(misfound(g_kept), 0);
  lost.clear();
  for (int k = 0; k < Count; ++k) {
    if (k % 3 != 0) lost.push_back(test::OfferPrefix("a", k, stop));
  }
  EXPECT_EQ(bexpr_in_use(), before);
  EXPECT_EQ(misfound(g_kept), 0);
  EXPECT_EQ(misfound(lost), 0);
  g_kept.clear();
}

std::vector<std::string> Statistics() {
  return test::CaptureLines([] {
    print_bexpr_count(pretty_stdout);
    bhash_statistics(pretty_stdout);
  });
}

// The external LTS reader gives every arc of one label the same offer list.
TEST_F(sbehexpr, ASharedOfferListOutlivesAFreedHolder) {
  bexpr stop = bexpr_stop();
  offer_list shared = nullptr;
  add_value_offer(shared, vexpr_constant(IntSort, 3));
  bexpr kept = bexpr_action(Gate("a"), shared, nullptr, nullptr, stop);
  // Both nodes get the same list and differ in their continuation only.
  bexpr lost = bexpr_action(Gate("a"), shared, nullptr, nullptr, Prefix("b", stop));
  ASSERT_NE(kept, lost);
  process_definition_record* def = process_definition_new(FirstLiteralId, nullptr, nullptr, nullptr);
  def->body = kept;
  // Frees lost and keeps kept, the body of def. Giving the offers back along with lost would take
  // them away from kept as well.
  test::CaptureLines(collect_garbage);
  EXPECT_EQ(bucket_find(lost->hash, *lost), nullptr);
  ASSERT_EQ(kept->offers, shared);
  EXPECT_TRUE(vexpr_equal(kept->offers->value, vexpr_constant(IntSort, 3)));
  offer_list fresh = offer_new();  // the shared records are not on the free list
  EXPECT_NE(fresh, shared);
}

TEST_F(sbehexpr, Statistics) {
  // All 2004 chains are empty. After that number come the counts of chains of length 1 to 19, each
  // four characters wide.
  std::string empty_histogram = "2004";
  for (int k = 1; k < 20; ++k) empty_histogram += "   0";
  // With no nodes at all the ratio is printed as 0.00.
  EXPECT_EQ(Statistics(), (std::vector<std::string>{"      0 behaviour expressions in bexpr hash table",
                                                    "bhash statistics:", empty_histogram, "0/0 =  0.00"}));

  bexpr stop = bexpr_stop();               // bucket 0
  Prefix("a", stop);                       // bucket 20
  // 1 + 19 = 20 meets the prefix, whose hash is 3*5 + 5*1 = 20, and so makes the chain of two.
  bexpr_lts_node(1, 19, stop);             // bucket 20 as well
  std::string histogram = "2002   1   1";  // 2002 empty chains, one of length 1, one of length 2
  for (int k = 3; k < 20; ++k) histogram += "   0";
  EXPECT_EQ(Statistics(), (std::vector<std::string>{"      3 behaviour expressions in bexpr hash table",
                                                    "bhash statistics:", histogram, "1/3 =  0.33"}));
}

TEST_F(sbehexpr, ChecksStopWithTheirMessage) {
  struct Case { const char* message; void (*fn)(); };
  const Case cases[] = {
      {"Cannot pop from empty bstack", [] { bstack s = nullptr; bstack_pop(s); }},
      {"bstack nil", [] { bstack_top(nullptr); }},
      {"add_value_offer: nil value expression", [] { offer_list o = nullptr; add_value_offer(o, nullptr); }},
      {"bexpr not found",
       [] {
         // The first removal finds the node in its bucket; the second is the one that halts.
         bexpr n = bexpr_stop();
         bucket_remove(n);
         bucket_remove(n);
       }},
      {"nil-left-pointer",
       [] {
         bexpr_record t = Make(guard_op);
         bexpr_left(&t, false);
       }},
      {"nil-right-pointer",
       [] {
         // The left operand is filled in so that the right one is all that is missing.
         bexpr_record t = Make(choice_op);
         t.left = bexpr_stop();
         bexpr_right(&t, false);
       }},
      {"nil vexpr", [] { bexpr_hash(Make(local_definition_op)); }},
      {"body of bexpr not found", [] { body_of_bexpr(bexpr_stop()); }},
      {"rename_op expected", [] { rename_chain_compose(bexpr_stop(), bexpr_error()); }},
      {"process body nil",
       [] {
         process_definition_new(FirstLiteralId, nullptr, nullptr, nullptr);
         bexpr_canonicalise();
       }},
      {"caller number out of range: 1001", [] { bexpr_process_call(FirstLiteralId, nullptr, 1001, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A halt cuts the case short wherever it happens, so each case starts from a store that holds
    // nothing of the one before.
    test::InitStore();
    test::Halted h = test::RunToHalt(c.fn);
    // These checks share one opening text, and they leave with exit code 0.
    EXPECT_EQ(h.lines, std::vector<std::string>{"*** Error in behaviour expression: " + std::string(c.message)});
    EXPECT_EQ(h.exit_code, 0);
  }
}

}  // namespace
}  // namespace qur
