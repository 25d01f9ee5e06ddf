// foundation/host_linux.cpp
#include "foundation/host.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

namespace qur {
namespace {

// The number after "<key>:" in a /proc text file, or -1.
std::int64_t ProcNumber(const char* path, const char* key) {
  std::FILE* f = std::fopen(path, "r");
  if (f == nullptr) return -1;
  char line[256];
  std::int64_t value = -1;
  std::size_t key_len = std::strlen(key);
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::strncmp(line, key, key_len) == 0 && line[key_len] == ':') {
      value = std::strtoll(line + key_len + 1, nullptr, 10);
      break;
    }
  }
  std::fclose(f);
  return value;
}

std::int64_t AddressSpaceHeadroom() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return -1;
  std::int64_t used = ProcNumber("/proc/self/status", "VmSize");  // kB
  if (used < 0) return -1;
  std::int64_t headroom = static_cast<std::int64_t>(limit.rlim_cur) - used * 1024;
  return headroom < 0 ? 0 : headroom;
}

}  // namespace

std::int64_t HostFreeHeapBytes() {
  std::int64_t available = ProcNumber("/proc/meminfo", "MemAvailable");  // kB
  std::int64_t bytes = available < 0 ? std::numeric_limits<std::int64_t>::max() : available * 1024;
  std::int64_t headroom = AddressSpaceHeadroom();
  if (headroom >= 0 && headroom < bytes) bytes = headroom;
  return bytes;
}

bool HostFileTime(std::FILE* file, HostDateTime* time) {
  struct stat st {};
  if (file == nullptr || fstat(fileno(file), &st) != 0) return false;
  std::tm local{};
  if (localtime_r(&st.st_mtime, &local) == nullptr) return false;
  *time = HostDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour, local.tm_min, local.tm_sec};
  return true;
}

bool HostSameFile(const char* a, const char* b) {
  struct stat sa {}, sb {};
  if (stat(a, &sa) != 0 || stat(b, &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

HostTimeOfDay HostLocalTime() {
  timeval now{};
  gettimeofday(&now, nullptr);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  return HostTimeOfDay{local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_usec / 10000)};
}

}  // namespace qur
