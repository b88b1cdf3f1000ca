// HString's word splitting and appending next to std::string doing the same
// work. HString keeps no spare capacity and gives every word call a scratch
// buffer of the whole line's size, so the ratios show what that policy costs.
#include <ravelkit/hstrcls.h>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr size_t LineSize = 1 << 20;
constexpr size_t StringSize = 100 * 1024;
constexpr char Piece[] = "0123456789";

// A 1 MB line of words of varying length separated by single blanks.
const std::string& Line() {
  static const std::string line = [] {
    std::string s;
    for (int i = 0; s.size() < LineSize; ++i) s += "w" + std::to_string(i * 7919 % 100000) + " ";
    s.resize(LineSize);
    return s;
  }();
  return line;
}

size_t WordCount() {
  static const size_t count = [] {
    size_t n = 0;
    for (char c : Line()) n += c == ' ';
    return n + 1;
  }();
  return count;
}

void HStringWordSplit(benchmark::State& state) {
  for (auto _ : state) {
    HString line(Line().c_str());
    size_t bytes = 0;
    for (size_t i = 0; i < WordCount(); ++i) bytes += std::char_traits<char>::length(line.Word());
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(state.iterations() * LineSize);
}

void StdStringWordSplit(benchmark::State& state) {
  for (auto _ : state) {
    std::string line(Line());
    size_t bytes = 0;
    size_t pos = 0;
    for (size_t i = 0; i < WordCount(); ++i) {
      size_t end = line.find_first_of(" \t\n\v\f\r", pos);
      if (end == std::string::npos) end = line.size();
      std::string word = line.substr(pos, end - pos);
      bytes += word.size();
      pos = end < line.size() ? end + 1 : end;
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(state.iterations() * LineSize);
}

void HStringAppend(benchmark::State& state) {
  for (auto _ : state) {
    HString s;
    for (size_t n = 0; n < StringSize; n += sizeof Piece - 1) s += Piece;
    benchmark::DoNotOptimize(static_cast<char*>(s));
  }
}

void StdStringAppend(benchmark::State& state) {
  for (auto _ : state) {
    std::string s;
    for (size_t n = 0; n < StringSize; n += sizeof Piece - 1) s += Piece;
    benchmark::DoNotOptimize(s.data());
  }
}

}  // namespace

BENCHMARK(HStringWordSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(StdStringWordSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(HStringAppend)->Unit(benchmark::kMillisecond);
BENCHMARK(StdStringAppend)->Unit(benchmark::kMillisecond);
