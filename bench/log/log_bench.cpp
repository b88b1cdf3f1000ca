// A million short lines into a log, shared by 1 or 8 writing threads: the
// library's C_LOG::Write (time prefix, CR LF line ends, flushed per line,
// one writer at a time) beside the plainest equivalent, fprintf and fflush
// of the same bytes to a binary stream under a std::mutex. Both write to
// files in the same temporary directory, removed at exit. The repetitions
// of the cases are interleaved, so that a change in the machine's load
// falls on both; the medians' ratio is printed at the end, against the
// goal that Write takes at most 1.3 times the reference.
#include <quorvane/log.h>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <vector>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

namespace {

constexpr int64_t Lines = 1'000'000;

// Made on first use and removed, with what is in it, when the program
// ends: its handler runs before this path is destroyed, which was made first.
std::filesystem::path directory;

const std::filesystem::path& Directory() {
  static std::once_flag made;
  std::call_once(made, [] {
    directory = std::filesystem::temp_directory_path() / ("log_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(directory);
    // Drive C: is the directory, so the log's OS/2 name lands there.
    setenv("OS2_DRIVES", ("C=" + directory.string()).c_str(), 1);
    std::atexit([] { std::filesystem::remove_all(directory); });
  });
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

namespace {

// The console's table, then the ratio of the medians for each thread count.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.aggregate_name == "median")
        (run.run_name.function_name == "LogWrite" ? log_ : reference_)[run.threads] = run.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    constexpr double Goal = 1.3;
    for (const auto& [threads, time] : log_) {
      if (!reference_.contains(threads)) continue;
      double ratio = time / reference_[threads];
      std::printf("threads %d: C_LOG::Write / fprintf+fflush under a mutex = %.2f (goal <= %.1f: %s)\n", threads, ratio,
                  Goal, ratio <= Goal ? "met" : "NOT met");
    }
  }

 private:
  std::map<int, double> log_, reference_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);  // the command line may still say otherwise
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
