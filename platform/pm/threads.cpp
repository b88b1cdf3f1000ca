#include "threads.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace pm {

namespace {

// The state letter of /proc/self/task/<tid>/stat, which follows the
// command name in parentheses (a name that may hold blanks and
// parentheses itself); 0 when the thread has gone.
char StateOf(const char* tid) {
  std::string path = std::string("/proc/self/task/") + tid + "/stat";
  FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return 0;
  char line[512];
  size_t n = std::fread(line, 1, sizeof line - 1, file);
  std::fclose(file);
  line[n] = '\0';
  const char* close = std::strrchr(line, ')');
  return close && close[1] == ' ' ? close[2] : 0;
}

}  // namespace

pid_t ThreadId() { return gettid(); }

bool OtherThreadsRunning(const std::vector<pid_t>& besides) {
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return false;
  const pid_t self = gettid();
  bool running = false;
  while (dirent* entry = readdir(tasks)) {
    pid_t tid = static_cast<pid_t>(std::atol(entry->d_name));
    if (tid <= 0 || tid == self || std::find(besides.begin(), besides.end(), tid) != besides.end()) continue;
    char state = StateOf(entry->d_name);
    if (state == 'R' || state == 'D') {
      running = true;
      break;
    }
  }
  closedir(tasks);
  return running;
}

}  // namespace pm
