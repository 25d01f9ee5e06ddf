// lts/header.cpp
#include "lts/header.h"

#include <deque>

#include "foundation/textout.h"
#include "foundation/util.h"

namespace qur {
namespace {

// Keeps each header as a singly linked list behind a sentinel and does its edits through one
// cursor. A search places the cursor one entry ahead of its match; reading, changing, inserting
// and deleting then act on the entry after it, so relinking needs no search for a predecessor.
// Callers therefore search first and edit second, and any search or insertion in between changes
// what is selected. Writing walks the whole list and leaves the cursor alone.
void FreeEntries(FileHeader& header) {
  HeaderEntry* e = header.Head.Next;
  while (e != nullptr) {
    HeaderEntry* next = e->Next;
    delete e;
    e = next;
  }
  header.Head.Next = nullptr;
  header.Cursor = &header.Head;
}

struct State {
  std::deque<FileHeader> headers;  // a deque never moves what it holds
  State() = default;
  // The destructor deletes the entries through raw pointers, so a copied State would free the same
  // entries twice.
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() {
    for (FileHeader& h : headers) FreeEntries(h);
  }
};
State g;

HeaderEntry* Selected(const FileHeader* header) { return header->Cursor->Next; }

}  // namespace

void header_Init() {
  for (FileHeader& h : g.headers) FreeEntries(h);
  g.headers.clear();
}

FileHeader* NewHeader() {
  FileHeader& h = g.headers.emplace_back();
  h.Cursor = &h.Head;
  return &h;
}

bool FindHeaderKey(FileHeader* header, std::string_view key) {
  header->Cursor = &header->Head;
  while (header->Cursor->Next != nullptr) {
    if (header->Cursor->Next->Key == key) return true;
    header->Cursor = header->Cursor->Next;
  }
  return false;
}

bool FindNextSameKey(FileHeader* header) {
  HeaderEntry* selected = Selected(header);
  if (selected == nullptr) return false;
  // The walk starts with the selected entry as the predecessor, so that entry can't match itself,
  // and the cursor moves only on a match.
  for (HeaderEntry* before = selected; before->Next != nullptr; before = before->Next) {
    if (before->Next->Key == selected->Key) {
      header->Cursor = before;
      return true;
    }
  }
  return false;
}

std::string HeaderValue(const FileHeader* header) {
  const HeaderEntry* selected = Selected(header);
  return selected == nullptr ? std::string() : selected->Value;
}

void SetHeaderValue(FileHeader* header, std::string_view value) {
  if (HeaderEntry* selected = Selected(header)) selected->Value = value;
}

void RenameHeaderEntry(FileHeader* header, std::string_view key, std::string_view value) {
  if (HeaderEntry* selected = Selected(header)) {
    selected->Key = key;
    selected->Value = value;
  }
}

void InsertHeaderEntry(FileHeader* header, std::string_view key, std::string_view value) {
  // Stepping onto the selected entry first makes successive insertions keep their order: with A
  // selected, inserting B and then C gives A, B, C.
  if (HeaderEntry* selected = Selected(header)) header->Cursor = selected;
  HeaderEntry* entry = new HeaderEntry{std::string(key), std::string(value), header->Cursor->Next};
  header->Cursor->Next = entry;
}

HeaderEntrySink HeaderListSink(FileHeader* header) {
  return [header](const std::string& key, const std::string& value) { InsertHeaderEntry(header, key, value); };
}

void DeleteHeaderEntry(FileHeader* header) {
  HeaderEntry* selected = Selected(header);
  if (selected == nullptr) return;
  header->Cursor->Next = selected->Next;
  delete selected;
  // With A, B, C and C deleted, the cursor is left on B with nothing after it; the walk below puts
  // it on A, which selects B. A cursor on the sentinel means the list is now empty.
  if (header->Cursor->Next != nullptr || header->Cursor == &header->Head) return;
  // The last entry went: select the new last one.
  HeaderEntry* last = header->Cursor;
  header->Cursor = &header->Head;
  while (header->Cursor->Next != last) header->Cursor = header->Cursor->Next;
}

void WriteHeader(TextOut& out, const FileHeader* header) {
  // Readers take any character as the delimiter, so a value holding "|" gets one it lacks; "-" could
  // start a comment next to the value, and letters could join the key.
  static constexpr std::string_view delimiters = "|!#$%&'()*+,./:;<=>?@[\\]^`{}~\"";
  for (const HeaderEntry* e = header->Head.Next; e != nullptr; e = e->Next) {
    // Zero means that no candidate fits. A value a|b is written as !a|b!, while an empty value
    // becomes ||.
    char delimiter = 0;
    for (char c : delimiters) {
      if (e->Value.find(c) == std::string::npos) {
        delimiter = c;
        break;
      }
    }
    IOError(delimiter == 0, "no delimiter left for the header value of " + e->Key);
    std::string line = e->Key;
    line.append(" ").append(1, delimiter).append(e->Value).append(1, delimiter);
    out.Line(line);
  }
  out.Line("END_HEADER");
}

}  // namespace qur
