// lts/baccset.h
// The acceptance sets of one AG node: a list of label sets kept minimal under inclusion and
// sorted by SetLessEq, so that two nodes compare list against list. Owns the AccNode records.
#pragma once
#include <string_view>

#include "lts/ips_unit.h"

namespace qur {

struct AccNode {
  IpsSet Set = nullptr;
  AccNode* Next = nullptr;
};
using AccSetList = AccNode*;  // nil for no sets; an empty set in the list is its only set

void baccset_Init();
void baccset_Check(bool failed, std::string_view message);

// Records
AccNode* NewAccNode();
void DisposeAccNode(AccNode* node);  // the record only, not its set

// Lists
bool ContainsEqualSet(AccSetList list, const AccNode* node);
bool ContainsSubset(AccSetList list, const AccNode* node);
void RemoveSupersets(AccSetList& list, const AccNode* node, bool& removed);
void DisposeAccList(AccSetList& list);
// The list takes the node over; a node that is not added is released with its set.
void AddAcceptanceSet(AccSetList& list, AccNode* node);
bool EqualAccLists(AccSetList list1, AccSetList list2);

}  // namespace qur
