// Memory objects and the hard-error setting.
#include <platform/dos.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(DosMemory, ObjectsAreZeroedWritableAndFreedByTheirBase) {
  PVOID p = nullptr;
  // With 4096-byte pages, 10000 bytes need three pages, 12288 bytes, so index 12287 is the
  // object's last byte and the fill below ends exactly there.
  ASSERT_EQ(DosAllocMem(&p, 10000, PAG_READ | PAG_WRITE | PAG_COMMIT), NO_ERROR);
  auto* bytes = static_cast<unsigned char*>(p);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[12287], 0);  // rounded up to whole pages
  std::memset(bytes, 0xAB, 12288);
  EXPECT_EQ(DosFreeMem(bytes + 16), ERROR_INVALID_ADDRESS);  // not its base
  EXPECT_EQ(DosFreeMem(p), NO_ERROR);
  EXPECT_EQ(DosFreeMem(p), ERROR_INVALID_ADDRESS);
}

TEST(DosMemory, ReadOnlyObjectsCannotBeWritten) {
  PVOID p = nullptr;
  ASSERT_EQ(DosAllocMem(&p, 4096, PAG_READ), NO_ERROR);
  // The write runs in a child process that is expected to die, so this process lives on to free
  // the object. Without volatile the compiler could drop a store that nothing reads.
  EXPECT_DEATH(static_cast<volatile char*>(p)[0] = 1, "");
  DosFreeMem(p);
}

TEST(DosMemory, BadRequestsAreRefused) {
  PVOID p = nullptr;
  // The calls run while the table is filled, row by row; the loop afterwards just compares the
  // stored codes.
  struct {
    const char* what;
    APIRET rc;
    APIRET expected;
  } cases[] = {
      {"no place for the address", DosAllocMem(nullptr, 4096, PAG_READ), ERROR_INVALID_PARAMETER},
      {"no size", DosAllocMem(&p, 0, PAG_READ), ERROR_INVALID_PARAMETER},
      {"no access", DosAllocMem(&p, 4096, PAG_COMMIT), ERROR_INVALID_PARAMETER},
      {"unknown flag", DosAllocMem(&p, 4096, PAG_READ | 0x8000), ERROR_INVALID_PARAMETER},
      {"free what was never given", DosFreeMem(&p), ERROR_INVALID_ADDRESS},
      {"hard errors off", DosError(FERR_DISABLEHARDERR), NO_ERROR},
      {"exceptions off", DosError(FERR_ENABLEHARDERR | FERR_DISABLEEXCEPTION), NO_ERROR},
      {"unknown setting", DosError(0x10), ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) EXPECT_EQ(c.rc, c.expected) << c.what;
  // The refused allocations were given p's address and must not have stored anything in it.
  EXPECT_EQ(p, nullptr);
}

}  // namespace
