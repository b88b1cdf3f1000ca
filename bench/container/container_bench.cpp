// Filling a container and walking its records and its selection, each
// beside a std::vector of the same records walked the same way. The
// selection walks report vector_ratio: the container's time over the
// vector's, measured in the same run.
#include <platform/pm.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

// Fills a container window with records and times passes over them. Each record is a RECORDCORE
// followed by two string pointers, and because the core comes first, a pointer to it can be cast
// to the whole Product and back. Filled owns the window and keeps the address of each record it
// inserts, so the vector walks read the very memory the container uses. CompareWalks runs the
// container walk in the benchmark's loop, then the vector walk for the same number of passes, and
// divides the two times.
struct Product {
  RECORDCORE core;
  PSZ application;
  PSZ description;
};
// CM_ALLOCRECORD is told only the bytes beyond the RECORDCORE, not the size of the whole record.
constexpr ULONG kExtra = sizeof(Product) - sizeof(RECORDCORE);
char kName[] = "Application";
char kText[] = "A description";

// A hidden container on the calling thread, filled with count records in
// chains of at most 65535 (what one CM_ALLOCRECORD allocates).
struct Filled {
  // The initializers run in declaration order: the queue needs the anchor block, and the window
  // needs the queue. The destructor undoes them in reverse.
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  HWND cnr = WinCreateWindow(HWND_DESKTOP, WC_CONTAINER, "", CCS_MULTIPLESEL, 0, 0, 300, 200, NULLHANDLE, HWND_TOP,
                             1, nullptr, nullptr);
  // Holds addresses only; the container allocates the records, and the entries are valid until it
  // frees them.
  std::vector<Product*> records;

  explicit Filled(size_t count) { Fill(count); }
  ~Filled() {
    WinDestroyWindow(cnr);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }
  void Fill(size_t count) {
    records.clear();
    // A count of 100,000 takes two rounds, 65,535 records and then 34,465; a count of 0 sends no
    // message at all.
    for (size_t done = 0; done < count;) {
      const USHORT n = USHORT(std::min<size_t>(count - done, 0xFFFF));
      auto* first = static_cast<Product*>(WinSendMsg(cnr, CM_ALLOCRECORD, MPFROMLONG(kExtra), MPFROM2SHORT(n, 0)));
      for (Product* p = first; p; p = reinterpret_cast<Product*>(p->core.preccNextRecord)) {
        p->core.pszIcon = p->application = kName;
        p->description = kText;
        records.push_back(p);
      }
      // The whole chain goes in with one message, after the records already there. The count must
      // match the chain's length, and FALSE leaves out the repaint.
      RECORDINSERT ri{sizeof(RECORDINSERT), reinterpret_cast<PRECORDCORE>(uintptr_t{CMA_END}), nullptr, FALSE,
                      CMA_TOP, n};
      WinSendMsg(cnr, CM_INSERTRECORD, first, &ri);
      done += n;
    }
  }
  // Selects indexes 0, 10, 20 and so on, so 10,000 records give 1,000 selected. The container's
  // CCS_MULTIPLESEL style lets the earlier ones stay selected.
  void SelectEveryTenth() {
    for (size_t i = 0; i < records.size(); i += 10)
      WinSendMsg(cnr, CM_SETRECORDEMPHASIS, &records[i]->core, MPFROM2SHORT(TRUE, CRA_SELECTED));
  }
};

void ContainerFill(benchmark::State& state) {
  Filled filled(0);
  for (auto _ : state) {
    filled.Fill(size_t(state.range(0)));
    state.PauseTiming();
    // A null array with a count of 0 removes all records, and CMA_FREE releases their memory, so
    // each round starts empty. The addresses in filled.records are stale from here until the next
    // Fill clears them.
    WinSendMsg(filled.cnr, CM_REMOVERECORD, nullptr, MPFROM2SHORT(0, CMA_FREE));
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ContainerFill)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void VectorFill(benchmark::State& state) {
  for (auto _ : state) {
    // The vector is made inside the loop, so allocating, zeroing and freeing it are all part of
    // the time.
    std::vector<Product> records(size_t(state.range(0)));
    for (Product& p : records) {
      p.core.pszIcon = p.application = kName;
      p.description = kText;
    }
    benchmark::DoNotOptimize(records.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(VectorFill)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

size_t ContainerWalk(HWND cnr) {
  size_t n = 0;
  // Each query passes the previous record to get its successor, and null ends the walk. Reading
  // application touches each record's memory, as the vector walk does.
  for (MRESULT r = WinSendMsg(cnr, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)); r;
       r = WinSendMsg(cnr, CM_QUERYRECORD, r, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)))
    n += static_cast<Product*>(r)->application != nullptr;
  return n;
}

size_t ContainerSelectionWalk(HWND cnr) {
  size_t n = 0;
  // The first query passes CMA_FIRST where later ones pass the last record found.
  for (MRESULT r = WinSendMsg(cnr, CM_QUERYRECORDEMPHASIS, MPFROMLONG(CMA_FIRST), MPFROMLONG(CRA_SELECTED)); r;
       r = WinSendMsg(cnr, CM_QUERYRECORDEMPHASIS, r, MPFROMLONG(CRA_SELECTED)))
    n += static_cast<Product*>(r)->application != nullptr;
  return n;
}

size_t VectorWalk(const std::vector<Product*>& records) {
  size_t n = 0;
  for (const Product* p : records) n += p->application != nullptr;
  return n;
}

// Visits every record and tests the attribute bit in the record itself, so its cost follows the
// total count, not the number selected.
size_t VectorSelectionWalk(const std::vector<Product*>& records) {
  size_t n = 0;
  for (const Product* p : records)
    if (p->core.flRecordAttr & CRA_SELECTED) n += p->application != nullptr;
  return n;
}

// The time of `repeat` calls of walk, in seconds.
template <class Walk>
double Seconds(int repeat, Walk walk) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < repeat; ++i) benchmark::DoNotOptimize(walk());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Walks the container in the benchmark's loop and reports how much longer
// that takes than the vector's walk of the same records.
template <class CnrWalk, class VecWalk>
void CompareWalks(benchmark::State& state, bool selection, CnrWalk cnrWalk, VecWalk vecWalk) {
  Filled filled(size_t(state.range(0)));
  if (selection) filled.SelectEveryTenth();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(cnrWalk(filled.cnr));
  const double container = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The same number of passes on both sides makes the totals comparable: 3 s for the container and
  // 1.5 s for the vector give a ratio of 2.
  const int repeat = int(state.iterations());
  const double vector = Seconds(repeat, [&] { return vecWalk(filled.records); });
  state.counters["vector_ratio"] = container / vector;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void WalkRecords(benchmark::State& state) { CompareWalks(state, false, ContainerWalk, VectorWalk); }
BENCHMARK(WalkRecords)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void WalkSelection(benchmark::State& state) {
  CompareWalks(state, true, ContainerSelectionWalk, VectorSelectionWalk);
}
BENCHMARK(WalkSelection)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
