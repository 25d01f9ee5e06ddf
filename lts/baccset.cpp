// lts/baccset.cpp
#include "lts/baccset.h"

#include "foundation/halt.h"
#include "foundation/pool.h"

namespace qur {
namespace {

struct State {
  Pool<AccNode> nodes;
};
State g;

// The set goes first because it is reached through the node.
void ReleaseAccNode(AccNode* node) {
  DisposeSet(node->Set);
  DisposeAccNode(node);
}

}  // namespace

void baccset_Init() { g = State{}; }

void baccset_Check(bool failed, std::string_view message) {
  if (failed) ModuleHalt("baccset", message);
}

// Records

AccNode* NewAccNode() { return g.nodes.Get(); }

void DisposeAccNode(AccNode* node) {
  baccset_Check(node == nullptr, "Node pointer invalid in DisposeNode");
  g.nodes.Put(node);
}

// Lists

bool ContainsEqualSet(AccSetList list, const AccNode* node) {
  for (AccNode* a = list; a != nullptr; a = a->Next) {
    if (EqualSets(a->Set, node->Set)) return true;
  }
  return false;
}

bool ContainsSubset(AccSetList list, const AccNode* node) {
  for (AccNode* a = list; a != nullptr; a = a->Next) {
    if (IsSubset(a->Set, node->Set)) return true;
  }
  return false;
}

// Removes every member that contains the node's set. Working on the link that points to a member,
// not on the member, lets the head and later nodes be unlinked in the same way.
void RemoveSupersets(AccSetList& list, const AccNode* node, bool& removed) {
  removed = false;
  AccNode** link = &list;
  while (*link != nullptr) {
    AccNode* a = *link;
    // After a removal the link stays where it is, since it now points to the next member to test.
    if (IsSubset(node->Set, a->Set)) {
      *link = a->Next;
      ReleaseAccNode(a);
      removed = true;
    } else {
      link = &a->Next;
    }
  }
}

void DisposeAccList(AccSetList& list) {
  while (list != nullptr) {
    AccNode* a = list;
    // Steps on before the release, as the node's Next may not be read afterwards. The caller's
    // list ends as nil.
    list = list->Next;
    ReleaseAccNode(a);
  }
}

// Takes over the node: it is either linked in or released, so the caller must not use it
// afterwards. The list keeps only minimal sets, in SetLessEq order. Adding {a} to {a,b} and {c}
// drops {a,b}; adding {a,c} after that changes nothing.
void AddAcceptanceSet(AccSetList& list, AccNode* node) {
  node->Next = nullptr;
  if (list == nullptr) {
    list = node;
    return;
  }
  // The empty set is contained in every set, so it stands alone in its list and no further set can
  // add anything.
  if (IsEmptySet(list->Set)) {
    baccset_Check(list->Next != nullptr, "Invalid acceptance set combination");
    ReleaseAccNode(node);
    return;
  }
  if (IsEmptySet(node->Set)) {
    DisposeAccList(list);
    list = node;
    return;
  }
  // Equal sets leave here, so the subset tests below deal only with real inclusion.
  if (ContainsEqualSet(list, node)) {
    ReleaseAccNode(node);
    return;
  }
  bool removed = false;
  RemoveSupersets(list, node, removed);
  // If a superset was removed, no member can lie within the new set: it would also have lain
  // within the removed one, which the list does not allow.
  if (!removed && ContainsSubset(list, node)) {
    ReleaseAccNode(node);
    return;
  }
  // The removal above may have emptied the list, so nil is tested again before its first set is
  // read.
  if (list == nullptr || SetLessEq(node->Set, list->Set)) {
    node->Next = list;
    list = node;
    return;
  }
  AccNode* before = list;  // the last of the leading sets that are SetLessEq the new one
  while (before->Next != nullptr && SetLessEq(before->Next->Set, node->Set)) before = before->Next;
  node->Next = before->Next;
  before->Next = node;
}

// Compares position by position, which is enough for lists built by AddAcceptanceSet because they
// share one order.
bool EqualAccLists(AccSetList list1, AccSetList list2) {
  for (; list1 != nullptr && list2 != nullptr; list1 = list1->Next, list2 = list2->Next) {
    if (!EqualSets(list1->Set, list2->Set)) return false;
  }
  // At least one list has run out here; they are equal only if both have, that is, if their
  // lengths match.
  return list1 == list2;
}

}  // namespace qur
