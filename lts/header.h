// lts/header.h
// The header of an LTS or AG file: an ordered list of key/value entries with a cursor. Keys may
// repeat (HISTORY) and entries keep their order, so a header passes through a program intact.
// Owns every header and entry; a header lives until the program ends (or header_Init).
#pragma once
#include <string>
#include <string_view>

#include "foundation/ltsread.h"

namespace qur {

class TextOut;

struct HeaderEntry {
  std::string Key;
  std::string Value;
  HeaderEntry* Next = nullptr;
};

struct FileHeader {
  HeaderEntry Head;               // sentinel ahead of the first entry, empty key and value
  HeaderEntry* Cursor = nullptr;  // the entry before the selected one; nothing is selected when its Next is nil
};

void header_Init();  // frees every header

FileHeader* NewHeader();  // sentinel only, cursor on it, nothing selected
// Selects the first entry with exactly that key; when there is none, the cursor stops on the
// last entry, nothing is selected and the result is false.
bool FindHeaderKey(FileHeader* header, std::string_view key);
// Selects the next entry with the key of the selected one; false (selection kept) when there is none.
bool FindNextSameKey(FileHeader* header);
std::string HeaderValue(const FileHeader* header);  // empty when nothing is selected
void SetHeaderValue(FileHeader* header, std::string_view value);
void RenameHeaderEntry(FileHeader* header, std::string_view key, std::string_view value);
// After the selected entry, or after the cursor when nothing is selected; the new entry is selected.
void InsertHeaderEntry(FileHeader* header, std::string_view key, std::string_view value);
// The entry after the deleted one is selected, or the new last entry when it was the last.
void DeleteHeaderEntry(FileHeader* header);
// Appends what ReadHeader hands on to the header, in file order.
HeaderEntrySink HeaderListSink(FileHeader* header);
// One line per entry, key + " |" + value + "|", then "END_HEADER".
void WriteHeader(TextOut& out, const FileHeader* header);

}  // namespace qur
