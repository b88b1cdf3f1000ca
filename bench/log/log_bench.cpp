// A million short lines into a log, shared by 1 or 8 writing threads: the
// library's C_LOG::Write (time prefix, text-mode stream, flushed per line,
// one writer at a time) beside the plainest equivalent, fprintf and fflush
// of the same bytes to a binary stream under a std::mutex. Both write to
// files in the same temporary directory.
#include <quorvane/log.h>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

namespace {

constexpr int64_t Lines = 1'000'000;

const std::filesystem::path& Directory() {
  static const std::filesystem::path directory = [] {
    auto d = std::filesystem::temp_directory_path() / ("log_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    // Drive C: is the directory, so the log's OS/2 name lands there.
    setenv("OS2_DRIVES", ("C=" + d.string()).c_str(), 1);
    std::atexit([] { std::filesystem::remove_all(Directory()); });
    return d;
  }();
  return directory;
}

C_LOG* log = nullptr;

void LogWrite(benchmark::State& state) {
  Directory();
  if (state.thread_index() == 0) {
    log = new C_LOG("C:\\bench.log", 1, 0);
    log->Open();
  }
  int thread = state.thread_index(), line = 0;
  for (auto _ : state) log->Write("writer %d wrote line %d", thread, line++);
  if (state.thread_index() == 0) {
    log->Close();
    delete log;
    state.SetItemsProcessed(Lines);
  }
}

std::FILE* file = nullptr;
std::mutex fileLock;

void FprintfFlushUnderMutex(benchmark::State& state) {
  if (state.thread_index() == 0) file = std::fopen((Directory() / "reference.log").c_str(), "wb");
  int thread = state.thread_index(), line = 0;
  for (auto _ : state) {
    std::lock_guard<std::mutex> guard(fileLock);
    std::fprintf(file, "%02d:%02d:%02d->writer %d wrote line %d\r\n", 12, 34, 56, thread, line++);
    std::fflush(file);
  }
  if (state.thread_index() == 0) {
    std::fclose(file);
    state.SetItemsProcessed(Lines);
  }
}

}  // namespace

// Medians of five runs: the figures of one run move with the machine's load.
#define LOG_BENCHMARK(name, threads)                                                                          \
  BENCHMARK(name)->Threads(threads)->Iterations(Lines / threads)->Repetitions(5)->ReportAggregatesOnly(true) \
      ->UseRealTime()->Unit(benchmark::kMillisecond)
LOG_BENCHMARK(LogWrite, 1);
LOG_BENCHMARK(FprintfFlushUnderMutex, 1);
LOG_BENCHMARK(LogWrite, 8);
LOG_BENCHMARK(FprintfFlushUnderMutex, 8);
