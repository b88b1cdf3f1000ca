// Allocation failure ends the program with an assertion that names the failed
// condition; this program makes the global allocator fail on demand.
#include <ravelkit/hstrcls.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace {
bool failAllocations = false;

void* Allocate(std::size_t size) {
  if (failAllocations) return nullptr;
  return std::malloc(size ? size : 1);
}
}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

TEST(HStringAllocationFailure, ConstructorsAndAssignmentsAssertOnTheBuffer) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH((failAllocations = true, HString("abc")), "hstrcls.*str != NULL");
  EXPECT_DEATH((failAllocations = true, HString()), "hstrcls.*str != NULL");
  HString s("x");
  EXPECT_DEATH((failAllocations = true, s = "y"), "hstrcls.*str != NULL");
}

TEST(HStringAllocationFailure, AppendsAssertOnTheNewBuffer) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  HString s("x");
  EXPECT_DEATH((failAllocations = true, s += "y"), "hstrcls.*p != NULL");
  EXPECT_DEATH((failAllocations = true, s.d2hs(5)), "hstrcls.*p != NULL");
}
