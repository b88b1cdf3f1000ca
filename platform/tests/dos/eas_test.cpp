// Extended attributes on real directories, checked against the host's own
// view of them.
#include "hostfiles.h"

#include <platform/dos.h>
#include <platform/ealist.h>
#include <testing/process.h>
#include <testing/tempdrives.h>

#include <sys/xattr.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

using Bytes = std::string;

std::vector<unsigned char> FeaList(const std::vector<std::pair<std::string, Bytes>>& eas) {
  std::vector<platform::ExtendedAttribute> attributes;
  for (const auto& [name, value] : eas) {
    attributes.emplace_back();
    attributes.back().name = name;
    attributes.back().value = value;
  }
  return platform::PackFeaList(attributes);
}

APIRET WriteEas(const char* path, const std::vector<std::pair<std::string, Bytes>>& eas) {
  std::vector<unsigned char> fea = FeaList(eas);
  EAOP2 eaop{nullptr, reinterpret_cast<FEA2LIST*>(fea.data()), 0};
  return DosSetPathInfo(path, FIL_QUERYEASIZE, &eaop, sizeof eaop, DSPI_WRTTHRU);
}

// Reads the attributes named into a reply of replySize bytes; the values in
// order, or the error code.
std::pair<APIRET, std::vector<Bytes>> ReadEas(const char* path, const std::vector<std::string>& names,
                                             size_t replySize = 4096) {
  std::vector<unsigned char> gea = platform::PackGeaList(names);
  std::vector<unsigned char> reply = platform::FeaReplyBuffer(replySize);
  EAOP2 eaop{reinterpret_cast<GEA2LIST*>(gea.data()), reinterpret_cast<FEA2LIST*>(reply.data()), 0};
  APIRET rc = DosQueryPathInfo(path, FIL_QUERYEASFROMLIST, &eaop, sizeof eaop);
  std::vector<Bytes> values;
  if (rc != NO_ERROR) return {rc, values};
  auto attributes = platform::UnpackFeaList(reply.data(), reply.size());
  EXPECT_TRUE(attributes.has_value());
  if (attributes)
    for (const auto& attribute : *attributes) values.push_back(attribute.value);
  return {rc, values};
}

std::string Hex(const Bytes& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : bytes) hex += {digits[b >> 4], digits[b & 15]};
  return hex;
}

// A read list as the access lists store it: EAT_MVST, code page 0, count,
// then each name with its own EAT_ASCII type word and length.
const Bytes kReadList = Bytes("\xDE\xFF\x00\x00\x02\x00\xFD\xFF\x03\x00" "bob" "\xFD\xFF\x05\x00" "alice", 22);

class Eas : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(drives.Host('C', "ftp/Bob")); }
  std::string BobHost() const { return drives.Host('C', "ftp/Bob"); }
  testing_support::TempDrives drives;
};

TEST_F(Eas, WrittenBytesAreTheStoredBytes) {
  const Bytes binary("\x00\xff\x01\r\n\x00", 6);
  ASSERT_EQ(WriteEas("C:\\FTP\\bob", {{"TORVELD.FTPDC.READ", kReadList}, {"RAW", binary}}), NO_ERROR);
  EXPECT_EQ(testing_support::XattrHex(BobHost(), "user.TORVELD.FTPDC.READ"), Hex(kReadList));
  EXPECT_EQ(testing_support::XattrHex(BobHost(), "user.RAW"), Hex(binary));
}

TEST_F(Eas, ReadBackWhatTheHostStored) {
  ASSERT_EQ(setxattr(BobHost().c_str(), "user.TORVELD.FTPDC.READ", kReadList.data(), kReadList.size(), 0), 0);
  auto [rc, values] = ReadEas("C:\\ftp\\Bob", {"torveld.ftpdc.read", "ABSENT"});
  ASSERT_EQ(rc, NO_ERROR);
  // Names match without regard to case; an absent attribute has no value.
  EXPECT_EQ(values, (std::vector<Bytes>{kReadList, ""}));
}

TEST_F(Eas, EmptyValueRemovesTheAttribute) {
  ASSERT_EQ(WriteEas("C:\\ftp\\bob", {{"KEEP", "k"}, {"DROP", "d"}}), NO_ERROR);
  ASSERT_EQ(WriteEas("C:\\ftp\\bob", {{"drop", ""}}), NO_ERROR);
  EXPECT_EQ(testing_support::XattrHex(BobHost(), "user.DROP"), "missing");
  EXPECT_EQ(testing_support::XattrHex(BobHost(), "user.KEEP"), Hex("k"));
  EXPECT_EQ(WriteEas("C:\\ftp\\bob", {{"NEVER.THERE", ""}}), NO_ERROR);
}

TEST_F(Eas, SizeIsThatOfTheListHoldingThemAll) {
  FILESTATUS4 status;
  ASSERT_EQ(DosQueryPathInfo("C:\\ftp\\bob", FIL_QUERYEASIZE, &status, sizeof status), NO_ERROR);
  EXPECT_EQ(status.cbList, 4u);
  EXPECT_EQ(status.attrFile, FILE_DIRECTORY);

  ASSERT_EQ(WriteEas("C:\\ftp\\bob", {{"TORVELD.FTPDC.READ", kReadList}, {"AB", "xyz"}}), NO_ERROR);
  // 4, then AB: 8 + 2 + 1 + 3 = 14 padded to 16, then the list: 8 + 18 + 1 + 22.
  ASSERT_EQ(DosQueryPathInfo("C:\\ftp\\bob", FIL_QUERYEASIZE, &status, sizeof status), NO_ERROR);
  EXPECT_EQ(status.cbList, 4u + 16 + 49);

  // The directory search reports the same size in the 290-byte buffer the
  // access lists use.
  char buffer[290];
  HDIR hdir = HDIR_CREATE;
  ULONG count = 1;
  ASSERT_EQ(DosFindFirst("C:\\ftp\\bob", &hdir, 0x31, buffer, sizeof buffer, &count, FIL_QUERYEASIZE), NO_ERROR);
  DosFindClose(hdir);
  auto* entry = reinterpret_cast<FILEFINDBUF4*>(buffer);
  EXPECT_EQ(entry->cbList, status.cbList);
  EXPECT_EQ(std::string(entry->achName), "Bob");
}

TEST_F(Eas, ReplySizeIsChecked) {
  ASSERT_EQ(WriteEas("C:\\ftp\\bob", {{"NAME", Bytes(300, 'v')}}), NO_ERROR);
  EXPECT_EQ(ReadEas("C:\\ftp\\bob", {"NAME"}, 4 + 8 + 5 + 256).first, ERROR_BUFFER_OVERFLOW);
  auto [rc, values] = ReadEas("C:\\ftp\\bob", {"NAME"}, 4 + 8 + 5 + 300);
  EXPECT_EQ(rc, NO_ERROR);
  EXPECT_EQ(values, std::vector<Bytes>{Bytes(300, 'v')});
}

TEST_F(Eas, InconsistentListsWriteNothing) {
  std::vector<unsigned char> fea = FeaList({{"NAME", "value"}});
  uint32_t shorter = static_cast<uint32_t>(fea.size() - 2);  // the value runs past the list
  std::memcpy(fea.data(), &shorter, 4);
  EAOP2 eaop{nullptr, reinterpret_cast<FEA2LIST*>(fea.data()), 0};
  EXPECT_EQ(DosSetPathInfo("C:\\ftp\\bob", FIL_QUERYEASIZE, &eaop, sizeof eaop, 0), ERROR_EA_LIST_INCONSISTENT);
  EXPECT_EQ(eaop.oError, 4u);
  EXPECT_EQ(testing_support::XattrHex(BobHost(), "user.NAME"), "missing");

  // The second entry's next offset wraps around to the first entry.
  std::vector<unsigned char> looped = FeaList({{"FIRST", "1"}, {"SECOND", "2"}});
  uint32_t second = 4 + 16;  // 4 + 8 + 5 + 1 + 1 = 19, on a 4-byte boundary
  uint32_t back = uint32_t(0) - (second - 4);
  std::memcpy(looped.data() + second, &back, 4);
  eaop = EAOP2{nullptr, reinterpret_cast<FEA2LIST*>(looped.data()), 0};
  EXPECT_EQ(DosSetPathInfo("C:\\ftp\\bob", FIL_QUERYEASIZE, &eaop, sizeof eaop, 0), ERROR_EA_LIST_INCONSISTENT);
  EXPECT_EQ(eaop.oError, second);
  EXPECT_EQ(testing_support::XattrHex(BobHost(), "user.FIRST"), "missing") << "nothing of a bad list is written";
}

TEST_F(Eas, AnAttributeBlockTooSmallForTheStructureIsRefused) {
  // Room for less than the whole structure, which the calls write back.
  struct Short {
    GEA2LIST* gea;
    FEA2LIST* fea;
  };
  auto* room = new Short{nullptr, nullptr};
  std::vector<unsigned char> fea = FeaList({{"A", "1"}});
  room->fea = reinterpret_cast<FEA2LIST*>(fea.data());
  for (ULONG size : {ULONG{12}, ULONG{sizeof(Short)}}) {
    EXPECT_EQ(DosSetPathInfo("C:\\ftp\\bob", FIL_QUERYEASIZE, room, size, 0), ERROR_BUFFER_OVERFLOW) << size;
    EXPECT_EQ(DosQueryPathInfo("C:\\ftp\\bob", FIL_QUERYEASFROMLIST, room, size), ERROR_BUFFER_OVERFLOW) << size;
  }
  delete room;
  EXPECT_EQ(testing_support::XattrHex(BobHost(), "user.A"), "missing");
}

TEST_F(Eas, MissingPathsAndRefusingFileSystemsFail) {
  EXPECT_EQ(WriteEas("C:\\ftp\\nobody", {{"A", "1"}}), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ReadEas("C:\\none\\x", {"A"}).first, ERROR_PATH_NOT_FOUND);
  // The proc file system keeps no user attributes.
  drives.SetEnv("OS2_DRIVES", "C=" + drives.Root('C') + ";P=/proc/self");
  EXPECT_EQ(WriteEas("P:\\comm", {{"A", "1"}}), ERROR_EAS_NOT_SUPPORTED);
  EXPECT_EQ(WriteEas("P:\\comm", {{"A", ""}}), ERROR_EAS_NOT_SUPPORTED);
}

}  // namespace
