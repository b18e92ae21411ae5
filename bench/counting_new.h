#pragma once
// Counts every allocation of the benchmark program, so that a benchmark can
// report allocations per frame. Include it in exactly one file of a program
// (each benchmark is one file).
//
//   const long before = benchAllocations.load();
//   ... run frames ...
//   state.counters["allocs/frame"] = benchmark::Counter(double(benchAllocations.load() - before),
//                                                       benchmark::Counter::kAvgIterations);

// The counting operator new is plain malloc; GCC pairs inlined frees with
// `new` expressions and warns of a mismatch that is not there.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> benchAllocations{0};

void* operator new(std::size_t n) {
  benchAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
