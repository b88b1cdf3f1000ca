// A 50 MB text into a multi-line entry field in pieces of just over 2 KB
// at the end, the way an editor loads a file, and out again line by line
// through a 4 KB transfer buffer, the way it saves one; beside reading and
// writing the same file with plain fread and fwrite. The memory counter is
// the peak resident size the load added, per byte of text. Save is set
// beside the same line-by-line loop on the plain file.
#include <platform/pm.h>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <string>

namespace {

constexpr size_t kTextSize = 50u << 20;

// The input, made once and shared by every case and repetition; it and the
// output go when the program ends (the handler runs before this string,
// made first, is destroyed).
std::string inputPath;

const std::string& InputFile() {
  static std::once_flag made;
  std::call_once(made, [] {
    inputPath = (std::filesystem::temp_directory_path() / ("mle_bench_" + std::to_string(getpid()) + ".txt")).string();
    std::mt19937 random(1);
    std::string text;
    text.reserve(kTextSize + 200);
    while (text.size() < kTextSize) {
      size_t length = random() % 100;
      for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + random() % 26);
      text += "\r\n";
    }
    std::FILE* f = std::fopen(inputPath.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    std::atexit([] {
      std::remove((inputPath + ".out").c_str());
      std::remove(inputPath.c_str());
    });
  });
  return inputPath;
}

std::string OutputFile() { return InputFile() + ".out"; }

long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  size_t n = std::strlen(field);
  while (std::getline(status, line))
    if (line.compare(0, n, field) == 0) return std::stol(line.substr(n));
  return 0;
}

// Starts a new peak for VmHWM.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct Session {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  HWND mle = WinCreateWindow(HWND_DESKTOP, WC_MLE, "", MLS_BORDER | MLS_VSCROLL | MLS_HSCROLL, 0, 0, 400, 300,
                             NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  ~Session() {
    WinDestroyWindow(mle);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }
  LONG Send(ULONG msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr) const {
    return static_cast<LONG>(LONGFROMMR(WinSendMsg(mle, msg, mp1, mp2)));
  }
};

void Load(const Session& s, const std::string& path, bool insert = true) {
  s.Send(MLM_DELETE, MPFROMLONG(0), MPFROMLONG(s.Send(MLM_QUERYTEXTLENGTH)));
  s.Send(MLM_FORMAT, MPFROMLONG(MLFIE_CFTEXT));
  s.Send(MLM_DISABLEREFRESH);
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::string chunk;
    chunk.reserve(3000);
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
      line[std::strcspn(line, "\r\n")] = '\0';
      chunk += line;
      chunk += "\r\n";
      if (chunk.size() > 2048) {
        if (insert) s.Send(MLM_INSERT, MPFROMP(chunk.c_str()));
        chunk.clear();
      }
    }
    if (insert) s.Send(MLM_INSERT, MPFROMP(chunk.c_str()));
    std::fclose(f);
  }
  s.Send(MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(0));
  s.Send(MLM_ENABLEREFRESH);
}

void Save(const Session& s, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  LONG lines = s.Send(MLM_QUERYLINECOUNT);
  s.Send(MLM_FORMAT, MPFROMLONG(MLFIE_NOTRANS));
  static char buffer[4096];
  s.Send(MLM_SETIMPORTEXPORT, buffer, MPFROMLONG(sizeof buffer));
  for (LONG i = 0; i + 1 < lines; ++i) {
    IPT point = s.Send(MLM_CHARFROMLINE, MPFROMLONG(i));
    ULONG count = static_cast<ULONG>(s.Send(MLM_QUERYLINELENGTH, MPFROMLONG(point)));
    std::memset(buffer, 0, sizeof buffer);
    WinSendMsg(s.mle, MLM_EXPORT, &point, &count);
    buffer[std::min(std::strcspn(buffer, "\r\n"), sizeof buffer - 1)] = '\0';
    std::fputs(buffer, f);
    std::fputs("\r\n", f);
  }
  std::fclose(f);
}

// Each round fills a new field, as an editor opening the file does.
void MleLoad(benchmark::State& state) {
  const std::string& path = InputFile();
  double text = 0, added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    long before = StatusKilobytes("VmRSS:");
    ResetPeak();
    state.ResumeTiming();
    auto s = std::make_unique<Session>();
    Load(*s, path);
    state.PauseTiming();  // measuring and destroying the field is not loading it
    // The largest of the rounds: memory freed by one may stay with the
    // process and hide part of the next one's.
    added = std::max(added, static_cast<double>(StatusKilobytes("VmHWM:") - before) * 1024);
    text = s->Send(MLM_QUERYTEXTLENGTH);
    s.reset();
    state.ResumeTiming();
  }
  state.counters["text_MB"] = text / (1 << 20);
  state.counters["memory_per_text_byte"] = added / text;
}
BENCHMARK(MleLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reading and cutting of lines alone, without the field: how much of
// MleLoad is the editor's own line handling.
void LoadLinesWithoutMle(benchmark::State& state) {
  Session s;
  for (auto _ : state) Load(s, InputFile(), false);
}
BENCHMARK(LoadLinesWithoutMle)->Unit(benchmark::kMillisecond)->Iterations(3);

void PlainRead(benchmark::State& state) {
  const std::string& path = InputFile();
  for (auto _ : state) {
    std::string text;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    char piece[2048];
    while (size_t n = std::fread(piece, 1, sizeof piece, f)) text.append(piece, n);
    std::fclose(f);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond)->Iterations(3);

std::string ReadAll(const std::string& path) {
  std::string text;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  char piece[65536];
  while (size_t n = std::fread(piece, 1, sizeof piece, f)) text.append(piece, n);
  std::fclose(f);
  return text;
}

void MleSave(benchmark::State& state) {
  Session s;
  Load(s, InputFile());
  for (auto _ : state) Save(s, OutputFile());
  state.counters["same_file"] = ReadAll(OutputFile()) == ReadAll(InputFile());
}
BENCHMARK(MleSave)->Unit(benchmark::kMillisecond)->Iterations(3);

// Save's loop, line by line through the same 4 KB buffer, on the lines of
// the plain file instead of the field's: what the field's messages add.
void SaveLinesFromAPlainFile(benchmark::State& state) {
  static char buffer[4096];
  for (auto _ : state) {
    std::FILE* in = std::fopen(InputFile().c_str(), "rb");
    std::FILE* f = std::fopen(OutputFile().c_str(), "wb");
    while (std::fgets(buffer, sizeof buffer, in)) {
      buffer[std::min(std::strcspn(buffer, "\r\n"), sizeof buffer - 1)] = '\0';
      std::fputs(buffer, f);
      std::fputs("\r\n", f);
    }
    std::fclose(f);
    std::fclose(in);
  }
  state.counters["same_file"] = ReadAll(OutputFile()) == ReadAll(InputFile());
}
BENCHMARK(SaveLinesFromAPlainFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// Save's own line handling (clearing the buffer, cutting, writing) on the
// lines of a plain string, without the field's messages.
void SaveLinesWithoutMle(benchmark::State& state) {
  std::string text = ReadAll(InputFile());
  static char buffer[4096];
  for (auto _ : state) {
    std::FILE* f = std::fopen(OutputFile().c_str(), "wb");
    for (size_t at = 0; at < text.size();) {
      size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
      std::memset(buffer, 0, sizeof buffer);
      std::memcpy(buffer, text.data() + at, std::min(end - at, sizeof buffer));
      buffer[std::min(std::strcspn(buffer, "\r\n"), sizeof buffer - 1)] = '\0';
      std::fputs(buffer, f);
      std::fputs("\r\n", f);
      at = end;
    }
    std::fclose(f);
  }
}
BENCHMARK(SaveLinesWithoutMle)->Unit(benchmark::kMillisecond)->Iterations(3);

// Typing lines of 60 characters into the middle of the loaded text, one
// character a message, beside inserting into a plain string of that size.
void MleTypeInTheMiddle(benchmark::State& state) {
  Session s;
  Load(s, InputFile());
  LONG middle = s.Send(MLM_QUERYTEXTLENGTH) / 2;
  s.Send(MLM_SETSEL, MPFROMLONG(middle), MPFROMLONG(middle));
  int column = 0;
  for (auto _ : state) s.Send(MLM_INSERT, MPFROMP(++column % 60 ? "x" : "\n"));
}
BENCHMARK(MleTypeInTheMiddle)->Unit(benchmark::kMicrosecond);

void StringInsertInTheMiddle(benchmark::State& state) {
  std::string text = ReadAll(InputFile());
  size_t at = text.size() / 2;
  int column = 0;
  for (auto _ : state) text.insert(at++, 1, ++column % 60 ? 'x' : '\n');
}
BENCHMARK(StringInsertInTheMiddle)->Unit(benchmark::kMicrosecond);

void PlainWrite(benchmark::State& state) {
  std::string text = ReadAll(InputFile());
  for (auto _ : state) {
    std::FILE* f = std::fopen(OutputFile().c_str(), "wb");
    for (size_t at = 0; at < text.size(); at += 4096) std::fwrite(text.data() + at, 1, std::min<size_t>(4096, text.size() - at), f);
    std::fclose(f);
  }
}
BENCHMARK(PlainWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
