// foundation/host.h
// What the toolset needs from the operating system, in the toolset's terms: the free heap,
// a file's time of last change, whether two names lead to one file, and the local time of day.
// Only host_linux.cpp talks to the system.
#pragma once
#include <cstdint>
#include <cstdio>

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

// Bytes the process can still allocate: the system's available memory, bounded by the
// headroom under the address-space limit when one is set.
std::int64_t HostFreeHeapBytes();
// The local date and time at which the open file was last changed; false when the system cannot tell.
bool HostFileTime(std::FILE* file, HostDateTime* time);
// True when both names lead to one existing file, whatever the spelling of the path or a link between.
bool HostSameFile(const char* a, const char* b);
// The local time of day, to the hundredth of a second.
HostTimeOfDay HostLocalTime();

}  // namespace qur
