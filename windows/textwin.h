// windows/textwin.h
// The text window of the Windows forms of the programs. On Linux the terminal is the text window:
// closing it ends the program with exit code 0 once standard output is flushed, and a window kept
// open changes nothing visible.
//
// How a program takes part in the Windows flavour (WindowsFlavour, foundation/flavour.h):
// - qurnor and qurssg call EndTextWindow after their last line of a normal run; the console forms
//   have no window to close there, so it does nothing in them. qurillu calls CloseTextWindow at its
//   normal end unless its mode letter W is given (the console form ends there all the same). Every
//   other program, and every early end (usage line, io-error, module check), leaves the window open
//   by calling neither.
// - "-we" or "-WE" in the third, fourth or fifth place is ParamKeepWindow (lts/param.h); ParamFiles
//   takes only the first two places as file names, so it is never one.
// - The record statistics (foundation/memstat.h) keep every call and count nothing, and qurssg's
//   statistics report writes nothing in this flavour.
// - FileDateText (foundation/qurenv.h) is empty, so a HISTORY value written with it begins with a blank.
#pragma once

namespace qur {

void textwin_Init();

// Destroys the text window when there is one, then ends the program with exit code 0.
[[noreturn]] void CloseTextWindow();
// The normal end of qurnor and qurssg: in the Windows flavour closes the text window unless "-we"
// keeps it open.
void EndTextWindow();

}  // namespace qur
