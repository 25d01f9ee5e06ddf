// lts/bcompare.h
// Comparison of two normalised acceptance graphs, walked in step from their roots, and the
// difference report that names the first difference met and the trace of labels leading to it.
// Owns the pair records and report texts of a comparison; they are kept until bcompare_Init.
#pragma once
#include <string>
#include <string_view>

namespace qur {

struct LtsGraph;
struct LtsNode;
struct LtsArc;

// One pair of nodes met during the walk. Every pair reached is made twice: a table record, the
// parent of the pairs reached from it, and a queue record, which joins the queue when the pair is new.
struct PairRecord {
  LtsNode* Node1 = nullptr;
  LtsNode* Node2 = nullptr;
  PairRecord* Parent = nullptr;  // none for the root pair
  LtsArc* Arc = nullptr;         // first-AG arc by which the pair was reached; none for the root pair
  PairRecord* Next = nullptr;    // next record of the queue
};

// One text of a trace or a set list.
struct TextItem {
  std::string Text;
  TextItem* Next = nullptr;
};

void bcompare_Init();
// "Error in QUR Compare: " + message, exit code 0.
void bcompare_Check(bool failed, std::string_view message);

// TRUE when the graphs are equivalent. The second graph must carry the labels of the first for equal
// symbols (as the second-AG reader makes it); its symbol table names every label the report prints.
bool CompareAgs(LtsGraph* first, LtsGraph* second, std::string_view first_name,
                std::string_view second_name, bool compare_stabilities, bool compare_divergences);

}  // namespace qur
