// windows/cmdsource.h
// Where the simulator takes its commands and where it reports the steps it takes. The console form
// reads lines from standard input after a ">" prompt and reports nothing; the Windows form reads
// them with the text window's line editor and reports each step to its data-entry server, when one
// answered at the start. Owns whether that server takes part.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qur {

void cmdsource_Init();

// Before the banner: the Windows form connects to its data-entry server.
void CommandSourceStart();
// The first two words of the next command line; false when the input has ended.
bool CommandSourceRead(std::string& word, std::string& argument);
// A transition offered by number was taken: "source target gate" to the server, state numbers without sign.
void CommandSourceStep(std::int32_t source, std::int32_t target, std::string_view gate);
// At the normal end of the session.
void CommandSourceStop();

}  // namespace qur
