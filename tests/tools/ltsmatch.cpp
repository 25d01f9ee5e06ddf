// tests/tools/ltsmatch.cpp
// Compares a generated LTS file with an expected one where the order of states, arcs and symbols
// follows identity values: the counts and STATUS of the header must be equal, and the arcs equal up
// to a renumbering of the states that keeps the root and of the symbols that keeps their texts.
// ltsmatch expected.lts got.lts: exit code 0 when they match, 1 with a line saying what differs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Arc {
  std::string label;
  long target;
};

struct Lts {
  std::map<std::string, std::string> header;
  std::map<long, std::string> symbols;
  std::map<long, std::vector<Arc>> out;  // by source state
  std::multiset<std::string> symbol_texts;
  long root = 0;
};

bool Load(const char* name, Lts& lts) {
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    std::printf("cannot read %s\n", name);
    return false;
  }
  std::string line;
  std::string section = "HEADER";
  std::vector<std::vector<long>> arcs;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "END_HEADER" || line == "SYMBOLS" || line == "ARCS" || line == "NODES") {
      section = line;
      continue;
    }
    std::istringstream words(line);
    if (section == "HEADER") {
      std::string key;
      words >> key;
      std::size_t open = line.find('|');
      std::size_t close = line.rfind('|');
      if (open != std::string::npos && close > open) lts.header[key] = line.substr(open + 1, close - open - 1);
    } else if (section == "SYMBOLS" && line != "END_SYMBOLS") {
      long number = 0;
      std::string text;
      words >> number >> text;
      lts.symbols[number] = text;
      lts.symbol_texts.insert(text);
    } else if (section == "ARCS" && line != "END_ARCS") {
      long source = 0, target = 0, label = 0;
      words >> source >> target >> label;
      arcs.push_back({source, target, label});
    }
  }
  for (const auto& a : arcs) lts.out[a[0]].push_back({lts.symbols.count(a[2]) ? lts.symbols[a[2]] : "?", a[1]});
  lts.root = std::atol(lts.header["ROOT"].c_str());
  return true;
}

// Depth-first search for a renumbering: the states of `want` in breadth-first order from the root,
// each state's arcs matched one by one with unused arcs of its image that carry the same label.
class Matcher {
 public:
  Matcher(const Lts& want, const Lts& got) : want_(want), got_(got) {}

  bool Run() {
    order_.push_back(want_.root);
    for (std::size_t i = 0; i < order_.size(); ++i)
      for (const Arc& a : Arcs(want_, order_[i]))
        if (std::find(order_.begin(), order_.end(), a.target) == order_.end()) order_.push_back(a.target);
    image_[want_.root] = got_.root;
    taken_.insert(got_.root);
    return Step(0, 0, {});
  }

 private:
  static const std::vector<Arc>& Arcs(const Lts& lts, long state) {
    static const std::vector<Arc> none;
    auto it = lts.out.find(state);
    return it == lts.out.end() ? none : it->second;
  }

  bool Step(std::size_t state, std::size_t arc, std::vector<bool> used) {
    if (state == order_.size()) return true;
    long w = order_[state];
    const std::vector<Arc>& mine = Arcs(want_, w);
    const std::vector<Arc>& theirs = Arcs(got_, image_.at(w));
    if (arc == 0) {
      if (mine.size() != theirs.size()) return false;
      used.assign(theirs.size(), false);
    }
    if (arc == mine.size()) return Step(state + 1, 0, {});
    const Arc& a = mine[arc];
    for (std::size_t k = 0; k < theirs.size(); ++k) {
      if (used[k] || theirs[k].label != a.label) continue;
      auto known = image_.find(a.target);
      bool fresh = known == image_.end();
      if (fresh ? taken_.count(theirs[k].target) != 0 : known->second != theirs[k].target) continue;
      if (fresh) {
        image_[a.target] = theirs[k].target;
        taken_.insert(theirs[k].target);
      }
      used[k] = true;
      if (Step(state, arc + 1, used)) return true;
      used[k] = false;
      if (fresh) {
        image_.erase(a.target);
        taken_.erase(theirs[k].target);
      }
    }
    return false;
  }

  const Lts& want_;
  const Lts& got_;
  std::vector<long> order_;
  std::map<long, long> image_;
  std::set<long> taken_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::printf("Usage: ltsmatch expected.lts got.lts\n");
    return 2;
  }
  Lts want, got;
  if (!Load(argv[1], want) || !Load(argv[2], got)) return 1;
  for (const char* key : {"LTS", "NODE_COUNT", "ARC_COUNT", "SYMBOL_COUNT", "STATUS"}) {
    if (want.header[key] != got.header[key]) {
      std::printf("header %s: want |%s|, got |%s|\n", key, want.header[key].c_str(), got.header[key].c_str());
      return 1;
    }
  }
  if (want.symbol_texts != got.symbol_texts) {
    std::printf("the symbol texts differ\n");
    return 1;
  }
  if (!Matcher(want, got).Run()) {
    std::printf("the arcs differ beyond a renumbering of states and symbols\n");
    return 1;
  }
  return 0;
}
