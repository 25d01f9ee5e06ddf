// foundation/host_linux.cpp
#include "foundation/host.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <limits>
#include <system_error>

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

// A number alone in a file (a control group's limit or usage), or -1; "max" is no limit.
std::int64_t FileNumber(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return -1;
  char text[64] = {};
  const bool read = std::fgets(text, sizeof text, f) != nullptr;
  std::fclose(f);
  if (!read || text[0] < '0' || text[0] > '9') return -1;
  return std::strtoll(text, nullptr, 10);
}

// The tightest memory limit among the process's control group and those above it, with what
// that group holds. Version 2 lists the group as "0::<path>", version 1 as "<n>:memory:<path>".
void GroupMemory(HostMemory* m) {
  std::FILE* f = std::fopen("/proc/self/cgroup", "r");
  if (f == nullptr) return;
  char line[512];
  while (std::fgets(line, sizeof line, f) != nullptr) {
    std::string entry(line);
    if (!entry.empty() && entry.back() == '\n') entry.pop_back();
    std::string root, limit_file, used_file;
    if (entry.rfind("0::", 0) == 0) {
      root = "/sys/fs/cgroup";
      limit_file = "/memory.max";
      used_file = "/memory.current";
      entry.erase(0, 3);
    } else if (std::size_t at = entry.find(":memory:"); at != std::string::npos) {
      root = "/sys/fs/cgroup/memory";
      limit_file = "/memory.limit_in_bytes";
      used_file = "/memory.usage_in_bytes";
      entry.erase(0, at + 8);
    } else {
      continue;
    }
    // The group, then each one above it up to the root.
    std::string group = entry.empty() ? "/" : entry;
    for (;;) {
      const std::string dir = root + (group == "/" ? "" : group);
      const std::int64_t limit = FileNumber(dir + limit_file);
      const std::int64_t used = FileNumber(dir + used_file);
      // A limit beyond any machine's memory is the "no limit" of version 1.
      if (limit > 0 && limit < (std::int64_t{1} << 60) && used >= 0 &&
          (m->group_limit < 0 || limit - used < m->group_limit - m->group_used)) {
        m->group_limit = limit;
        m->group_used = used;
      }
      if (group == "/") break;
      const std::size_t slash = group.rfind('/');
      group = slash == 0 || slash == std::string::npos ? "/" : group.substr(0, slash);
    }
  }
  std::fclose(f);
}

// Temporary files still open, kept where a signal handler can reach them without allocating.
constexpr int MaxPendingTemps = 8;
constexpr int CleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

struct PendingTemp {
  volatile std::sig_atomic_t used = 0;
  char path[PATH_MAX] = {};
};

struct State {
  PendingTemp pending[MaxPendingTemps];
  struct sigaction previous[std::size(CleanedSignals)] = {};
};
State g;

void RemovePendingTemps(int signal_number) {
  for (PendingTemp& p : g.pending) {
    if (p.used != 0) unlink(p.path);
  }
  // The signal then does what it did before: usually end the program.
  for (std::size_t i = 0; i < std::size(CleanedSignals); ++i) {
    if (CleanedSignals[i] == signal_number) sigaction(signal_number, &g.previous[i], nullptr);
  }
  raise(signal_number);
}

// Looked at for every file, so that a disposition set since the last one (a forked child's, say)
// is honoured as well.
void InstallHandlers() {
  for (std::size_t i = 0; i < std::size(CleanedSignals); ++i) {
    struct sigaction current {};
    sigaction(CleanedSignals[i], nullptr, &current);
    if (current.sa_handler == RemovePendingTemps) continue;
    if (current.sa_handler == SIG_IGN) continue;  // a signal ignored by the parent stays ignored
    g.previous[i] = current;
    struct sigaction action {};
    action.sa_handler = RemovePendingTemps;
    sigemptyset(&action.sa_mask);
    sigaction(CleanedSignals[i], &action, nullptr);
  }
}

void Remember(const std::string& temp) {
  if (temp.size() >= PATH_MAX) return;
  InstallHandlers();
  for (PendingTemp& p : g.pending) {
    if (p.used != 0) continue;
    std::memcpy(p.path, temp.c_str(), temp.size() + 1);
    p.used = 1;
    return;
  }
}

void Forget(const std::string& temp) {
  for (PendingTemp& p : g.pending) {
    if (p.used != 0 && temp == p.path) p.used = 0;
  }
}

// The file a name leads to: symbolic links are followed until a name that is none, which may not
// exist yet. Empty for a loop of links.
std::string FollowLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char link[PATH_MAX];
    ssize_t n = readlink(path.c_str(), link, sizeof link - 1);
    if (n <= 0) return path;
    std::string to(link, static_cast<std::size_t>(n));
    std::size_t slash = path.rfind('/');
    path = (to[0] == '/' || slash == std::string::npos) ? to : path.substr(0, slash + 1) + to;
  }
  return "";
}

}  // namespace

HostMemory HostMemoryFigures() {
  HostMemory m;
  const std::int64_t total = ProcNumber("/proc/meminfo", "MemTotal");  // kB
  const std::int64_t available = ProcNumber("/proc/meminfo", "MemAvailable");
  if (total >= 0) m.machine_total = total * 1024;
  if (available >= 0) m.machine_available = available * 1024;
  GroupMemory(&m);
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    const std::int64_t used = ProcNumber("/proc/self/status", "VmSize");  // kB
    if (used >= 0) {
      m.address_limit = static_cast<std::int64_t>(limit.rlim_cur);
      m.address_used = used * 1024;
    }
  }
  return m;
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
  if (stat(a, &sa) == 0 && stat(b, &sb) == 0) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  // A file not made yet: the names lead to one place when their paths agree once links are followed.
  std::error_code ea, eb;
  const std::string pa = FollowLinks(a), pb = FollowLinks(b);
  if (pa.empty() || pb.empty()) return false;
  const std::filesystem::path ca = std::filesystem::weakly_canonical(std::filesystem::absolute(pa, ea), ea);
  const std::filesystem::path cb = std::filesystem::weakly_canonical(std::filesystem::absolute(pb, eb), eb);
  return !ea && !eb && ca == cb;
}

bool HostIsPipe(const char* name) {
  struct stat st {};
  return stat(name, &st) == 0 && S_ISFIFO(st.st_mode);
}

HostTimeOfDay HostLocalTime() {
  timeval now{};
  gettimeofday(&now, nullptr);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  return HostTimeOfDay{local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_usec / 10000)};
}

bool HostRunOnStack(std::size_t bytes, void (*work)(void*), void* data) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  struct Job {
    void (*work)(void*);
    void* data;
  } job{work, data};
  auto run = [](void* j) -> void* {
    static_cast<Job*>(j)->work(static_cast<Job*>(j)->data);
    return nullptr;
  };
  pthread_t thread;
  const bool started = pthread_attr_setstacksize(&attr, bytes) == 0 && pthread_create(&thread, &attr, run, &job) == 0;
  pthread_attr_destroy(&attr);
  if (started) pthread_join(thread, nullptr);
  return started;
}

std::size_t HostStackBytes() {
  pthread_attr_t attr;
  std::size_t bytes = 0;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstacksize(&attr, &bytes);
    pthread_attr_destroy(&attr);
  }
  return bytes;
}

namespace {

enum class Place { Refused, Device, File };

// Where the replacement of name goes: *target, and for a file the mode it gets.
Place PlaceOf(const std::string& name, std::string* target, mode_t* mode) {
  *target = FollowLinks(name);
  if (target->empty()) return Place::Refused;
  struct stat st {};
  if (stat(target->c_str(), &st) == 0) {
    // A device or a pipe cannot be replaced: it is written as it is.
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return Place::Device;
    // What opening the target for writing would refuse is refused here too.
    if (S_ISDIR(st.st_mode) || access(target->c_str(), W_OK) != 0) return Place::Refused;
    *mode = st.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    *mode = 0666 & ~mask;
  }
  return Place::File;
}

// A new temporary file beside the target; -1 when none can be made there.
int MakeTemp(const std::string& target, std::string* temp) {
  std::size_t slash = target.rfind('/');
  std::string pattern = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + ".qurXXXXXX";
  int fd = mkstemp(pattern.data());
  if (fd >= 0) *temp = pattern;
  return fd;
}

}  // namespace

std::FILE* HostCreateReplacement(const std::string& name, std::string* temp, std::string* target) {
  temp->clear();
  mode_t mode = 0;
  const Place place = PlaceOf(name, target, &mode);
  if (place == Place::Refused) return nullptr;
  if (place == Place::Device) return std::fopen(target->c_str(), "wb");
  int fd = MakeTemp(*target, temp);
  if (fd < 0) return nullptr;
  Remember(*temp);
  std::FILE* file = fchmod(fd, mode) == 0 ? fdopen(fd, "wb") : nullptr;
  if (file == nullptr) {
    close(fd);
    HostDiscardReplacement(*temp);
  }
  return file;
}

bool HostCanCreateReplacement(const std::string& name) {
  std::string target, temp;
  mode_t mode = 0;
  const Place place = PlaceOf(name, &target, &mode);
  if (place != Place::File) return place == Place::Device;
  // The one sure test of a folder is to make the file there.
  int fd = MakeTemp(target, &temp);
  if (fd < 0) return false;
  close(fd);
  unlink(temp.c_str());
  return true;
}

bool HostCommitReplacement(const std::string& temp, const std::string& target) {
  if (std::rename(temp.c_str(), target.c_str()) != 0) {
    HostDiscardReplacement(temp);
    return false;
  }
  Forget(temp);
  return true;
}

void HostDiscardReplacement(const std::string& temp) {
  unlink(temp.c_str());
  Forget(temp);
}

}  // namespace qur
