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

std::vector<pid_t> OtherThreadsRunning(const std::vector<pid_t>& besides) {
  std::vector<pid_t> running;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return running;
  const pid_t self = gettid();
  while (dirent* entry = readdir(tasks)) {
    pid_t tid = static_cast<pid_t>(std::atol(entry->d_name));
    if (tid <= 0 || tid == self || std::find(besides.begin(), besides.end(), tid) != besides.end()) continue;
    char state = StateOf(entry->d_name);
    if (state == 'R' || state == 'D') running.push_back(tid);
  }
  closedir(tasks);
  return running;
}

std::string ThreadName(pid_t tid) {
  FILE* file = std::fopen(("/proc/self/task/" + std::to_string(tid) + "/comm").c_str(), "r");
  if (!file) return "";
  char name[64] = "";
  const bool read = std::fgets(name, sizeof name, file) != nullptr;
  std::fclose(file);
  std::string text = read ? name : "";
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace pm
