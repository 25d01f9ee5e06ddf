// illustrator/winsys/xclipboard.h
// The clipboard on the X server: this program owns the CLIPBOARD selection from the close of a copy
// until another client takes it, and answers TARGETS, text as UTF8_STRING or STRING (Latin-1, as
// the text formats hold it), bitmaps as image/bmp and registered formats under their names; large
// blocks go in increments. A paste asks the owner and waits a bounded time for the answer.
#pragma once
#include <memory>

#include "illustrator/winsys/clipboard.h"
#include "illustrator/winsys/winback.h"

namespace qur {

// How long a paste waits for each answer of the owner.
inline constexpr int kClipboardWaitMs = 3000;

// Nil unless the back end is on an X server; the clipboard must go before the back end does.
std::unique_ptr<Clipboard> MakeXClipboard(WinBackend& backend);

// Latin-1 and UTF-8; a character Latin-1 lacks becomes "?".
std::string Latin1ToUtf8(std::string_view text);
std::string Utf8ToLatin1(std::string_view text);

}  // namespace qur
