// illustrator/gload.h
// Fills the node table: from an LTS file (through a reader that can leave out self-loops) or, without
// a file, as a directed ring of a node count the user gives. Owns nothing; the table is gtypes'.
#pragma once
#include <cstdint>
#include <string>

namespace qur {

struct LtsGraph;
struct FileHeader;

void gload_Init();

// Reading
// The converters' LTS reader, except that with exclude_loops no arc whose source is its target is added
// (its node still is) and the file's ARC_COUNT is then not compared.
void ReadLtsFiltered(LtsGraph*& graph, const std::string& name, FileHeader*& header, bool exclude_loops);
void Add_Arc_no_loop(std::int16_t source, std::int16_t target, std::int16_t label);

// Filling the node table
void load_lts(const std::string& name, bool exclude_loops);
void make_ring();

}  // namespace qur
