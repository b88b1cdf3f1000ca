#include "smtpserver.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

extern char** environ;

SmtpServer::SmtpServer(const std::vector<std::string>& options) {
  if (store_.path().empty()) return;
  int output[2];
  if (::pipe2(output, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  std::string script = SMTP_SERVER_SCRIPT;
  std::string store = store_.path().string();
  std::vector<std::string> arguments = {"/usr/bin/python3", script, "--store", store};
  arguments.insert(arguments.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  if (posix_spawn(&child_, argv[0], &actions, nullptr, argv.data(), environ) != 0) child_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(output[1]);

  // The server prints its port once it listens.
  std::string line;
  pollfd ready{output[0], POLLIN, 0};
  char c;
  while (child_ > 0 && ::poll(&ready, 1, 20000) == 1 && ::read(output[0], &c, 1) == 1 && c != '\n')
    line += c;
  ::close(output[0]);
  port_ = std::atoi(line.c_str());
}

SmtpServer::~SmtpServer() {
  if (child_ > 0) {
    ::kill(child_, SIGTERM);
    ::waitpid(child_, nullptr, 0);
  }
}

std::vector<SmtpServer::Message> SmtpServer::Messages() const {
  std::set<std::filesystem::path> names;
  for (const auto& entry : std::filesystem::directory_iterator(store_.path()))
    if (entry.path().extension() == ".eml") names.insert(entry.path());
  std::vector<Message> messages;
  for (const auto& name : names) {
    std::filesystem::path envelope = name;
    envelope.replace_extension(".json");
    messages.push_back({testing_support::FileBytes(name), testing_support::FileBytes(envelope)});
  }
  return messages;
}

std::vector<SmtpServer::Command> SmtpServer::Commands() const {
  // Lines of {"session": N, "tls": true|false, "line": "..."}, as the server
  // writes them; command lines hold no quotes or backslashes.
  std::vector<Command> commands;
  std::istringstream lines(testing_support::FileBytes(store_.path() / "commands.jsonl"));
  for (std::string line; std::getline(lines, line);) {
    size_t text = line.find("\"line\": \"");
    if (text == std::string::npos || line.size() < text + 12) continue;
    commands.push_back({std::atoi(line.c_str() + line.find(':') + 1),
                        line.find("\"tls\": true") != std::string::npos,
                        line.substr(text + 9, line.size() - text - 9 - 2)});
  }
  return commands;
}
