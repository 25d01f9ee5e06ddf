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
// The search keeps its choices on a trail of its own, as an LTS may have more arcs than the
// machine stack has room for frames.
class Matcher {
 public:
  Matcher(const Lts& want, const Lts& got) : want_(want), got_(got) {}

  bool Run() {
    std::set<long> seen{want_.root};
    order_.push_back(want_.root);
    for (std::size_t i = 0; i < order_.size(); ++i)
      for (const Arc& a : Arcs(want_, order_[i]))
        if (seen.insert(a.target).second) order_.push_back(a.target);
    used_.resize(order_.size());
    image_[want_.root] = got_.root;
    taken_.insert(got_.root);
    return Search();
  }

 private:
  struct Choice {
    std::size_t state;
    std::size_t arc;
    std::size_t k;  // the arc of the image taken for it
    bool fresh;     // the choice gave the arc's target its image
  };

  static const std::vector<Arc>& Arcs(const Lts& lts, long state) {
    static const std::vector<Arc> none;
    auto it = lts.out.find(state);
    return it == lts.out.end() ? none : it->second;
  }

  bool Search() {
    std::vector<Choice> trail;
    std::size_t state = 0, arc = 0, from = 0;
    bool entering = true;
    while (state < order_.size()) {
      long w = order_[state];
      const std::vector<Arc>& mine = Arcs(want_, w);
      const std::vector<Arc>& theirs = Arcs(got_, image_.at(w));
      bool ok = true;
      if (entering) {
        ok = mine.size() == theirs.size();
        if (ok) used_[state].assign(theirs.size(), false);
        entering = false;
      }
      if (ok && arc == mine.size()) {
        ++state;
        arc = from = 0;
        entering = true;
        continue;
      }
      std::size_t k = from;
      for (; ok && k < theirs.size(); ++k) {
        if (used_[state][k] || theirs[k].label != mine[arc].label) continue;
        auto known = image_.find(mine[arc].target);
        if (known == image_.end() ? taken_.count(theirs[k].target) == 0 : known->second == theirs[k].target) break;
      }
      if (ok && k < theirs.size()) {
        bool fresh = image_.count(mine[arc].target) == 0;
        if (fresh) {
          image_[mine[arc].target] = theirs[k].target;
          taken_.insert(theirs[k].target);
        }
        used_[state][k] = true;
        trail.push_back({state, arc, k, fresh});
        ++arc;
        from = 0;
        continue;
      }
      // No arc left for this one: take back the last choice and try its next arc.
      if (trail.empty()) return false;
      Choice c = trail.back();
      trail.pop_back();
      long target = Arcs(want_, order_[c.state])[c.arc].target;
      used_[c.state][c.k] = false;
      if (c.fresh) {
        taken_.erase(image_.at(target));
        image_.erase(target);
      }
      state = c.state;
      arc = c.arc;
      from = c.k + 1;
      entering = false;
    }
    return true;
  }

  const Lts& want_;
  const Lts& got_;
  std::vector<long> order_;
  std::vector<std::vector<bool>> used_;  // by position in order_: the image's arcs taken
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
