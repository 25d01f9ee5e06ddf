// foundation/host.h
// What the toolset needs from the operating system, in the toolset's terms: the memory limits,
// a file's time of last change, whether two names lead to one file, the local time of day, a
// thread with a stack of a given size, and output files that replace their target only when complete.
// Only host_linux.cpp talks to the system.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace qur {

struct HostDateTime {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

struct HostTimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

// What bounds the memory the process can still take, in bytes; -1 where there is no such bound.
struct HostMemory {
  std::int64_t machine_total = -1;      // the machine's memory
  std::int64_t machine_available = -1;  // what the machine can still give without swapping or killing
  std::int64_t group_limit = -1;        // the tightest memory limit of the process's control groups
  std::int64_t group_used = -1;         // what that group holds now
  std::int64_t address_limit = -1;      // the address-space limit (ulimit -v)
  std::int64_t address_used = -1;       // the address space the process holds now
};
HostMemory HostMemoryFigures();
// The local date and time at which the open file was last changed; false when the system cannot tell.
bool HostFileTime(std::FILE* file, HostDateTime* time);
// True when both names lead to one file, whatever the spelling of the path or a link between; for
// a file not made yet (a dangling link to it included), when they lead to one place.
bool HostSameFile(const char* a, const char* b);
// True for a FIFO or a pipe (such as standard input fed by one): what is read from it is gone.
bool HostIsPipe(const char* name);
// The local time of day, to the hundredth of a second.
HostTimeOfDay HostLocalTime();

// Stack
// Runs work(data) on a new thread whose stack holds the given bytes and waits for its end; false,
// with nothing run, when the system cannot give such a thread (under a small address-space limit).
bool HostRunOnStack(std::size_t bytes, void (*work)(void*), void* data);
// The bytes of the calling thread's whole stack (for the first thread, what its limit lets it grow to).
std::size_t HostStackBytes();

// Output files
// Opens a new, empty temporary file in the folder of the file that name leads to (symbolic links
// followed, a dangling one too); *target is that file. A target that is a device or a pipe is
// opened itself, and *temp is then empty. Null when the target could not be created or written
// there (a missing folder, a folder as the target, a file without write permission).
std::FILE* HostCreateReplacement(const std::string& name, std::string* temp, std::string* target);
// True when HostCreateReplacement would succeed now; nothing is left behind, and a device or a
// pipe is not opened.
bool HostCanCreateReplacement(const std::string& name);
// Puts the closed temporary file in place of the target, with the target's permissions (those of
// a new file when there was none); false, with the temporary file removed, when that fails.
bool HostCommitReplacement(const std::string& temp, const std::string& target);
// Removes the temporary file. SIGINT, SIGTERM and SIGHUP remove every one still open before they
// end the program.
void HostDiscardReplacement(const std::string& temp);

}  // namespace qur
