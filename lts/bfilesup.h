// lts/bfilesup.h
// The one way the LTS and AG readers put what they read into a graph: arcs, symbols and the node
// information of an AG, all checked against the limits of the graph model, on one current graph.
// Owns nothing but the reference to that graph; the graph belongs to the reader's caller.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/halt.h"
#include "lts/ips_unit.h"

namespace qur {

struct LtsGraph;
struct AccNode;

void bfilesup_Init();
void bfilesup_Check(bool failed, CheckMessage message);

// Graph
void SetCurrentGraph(LtsGraph* graph);
LtsGraph* CurrentGraph();
// Moves the node with the root id to the head of the node list; the other nodes keep their order.
void ChangeNodeListRoot(LtsGraph* graph, std::int16_t root_id);

// Items of a file body, on the current graph
void Add_Node(std::int16_t id);
void Add_Arc(std::int16_t source, std::int16_t target, std::int16_t label);
void Add_Symbol(std::int16_t label, const std::string& text);
void Add_ExtraInfo(std::int16_t id, const std::string& text);
void Add_DivergenceInfo(std::int16_t id);
void Add_StateSet(std::int16_t id, IpsSet set);            // takes the set over
void Add_AcceptanceSet(std::int16_t id, AccNode* acc_set);  // takes the record over

}  // namespace qur
