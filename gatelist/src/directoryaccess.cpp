#include "directoryaccess.h"

#include <platform/dos.h>
#include <platform/ealist.h>

#include <cstddef>
#include <string>
#include <vector>

#include "accesslist.h"

int AnonymousAccess = 0;

namespace {

constexpr char ReadListName[] = "TORVELD.FTPDC.READ";
constexpr char WriteListName[] = "TORVELD.FTPDC.WRITE";

constexpr size_t GeaListSize = 16384;
constexpr uint32_t MinimumEaSize = 19;

// Size of the directory's whole attribute set, or 0 when it cannot be learnt.
// Asked of the path itself, as the list is read and written, so that all
// three meet the same directory: the exact name rather than a case twin of
// it, and a drive's root, which a directory search cannot find.
uint32_t AttributeSetSize(const char* directory) {
  FILESTATUS4 status{};
  if (DosQueryPathInfo(directory, FIL_QUERYEASIZE, &status, sizeof status) != NO_ERROR) return 0;
  return status.cbList;
}

std::vector<std::string> ReadNames(const char* directory, const char* attribute) {
  uint32_t setSize = AttributeSetSize(directory);
  if (setSize < MinimumEaSize) return {};

  std::vector<unsigned char> fea = platform::FeaReplyBuffer(size_t(setSize) * 2);
  std::vector<unsigned char> gea = platform::PackGeaList({attribute}, GeaListSize);
  if (gea.empty()) return {};
  EAOP2 eaop{reinterpret_cast<GEA2LIST*>(gea.data()), reinterpret_cast<FEA2LIST*>(fea.data()), 0};
  if (DosQueryPathInfo(directory, FIL_QUERYEASFROMLIST, &eaop, sizeof eaop) != NO_ERROR) return {};

  auto attributes = platform::UnpackFeaList(fea.data(), fea.size());
  if (!attributes || attributes->empty()) return {};
  const std::string& value = attributes->front().value;
  return DecodeAccessList(reinterpret_cast<const unsigned char*>(value.data()), value.size());
}

HString* NewList(const std::vector<std::string>& names) {
  HString* list = new HString[names.size()];
  for (size_t i = 0; i < names.size(); ++i) list[i] = names[i].c_str();
  return list;
}

HString* CopyList(const HString* from, int count) {
  HString* list = new HString[count];
  for (int i = 0; i < count; ++i) list[i] = from[i];
  return list;
}

}  // namespace

DirectoryAccess::DirectoryAccess(const HPath& directory, const HString& user, int readMask, int writeMask)
    : userReadByList(0),
      anonymousReadByList(0),
      userWriteByList(0),
      anonymousWriteByList(0),
      readCount(0),
      writeCount(0),
      readMask(readMask),
      writeMask(writeMask),
      directory(directory),
      userName(user),
      readList(nullptr),
      writeList(nullptr) {
  Load(ReadListName, readList, readCount);
  Load(WriteListName, writeList, writeCount);
  SetFlags(readList, readCount, userReadByList, anonymousReadByList);
  SetFlags(writeList, writeCount, userWriteByList, anonymousWriteByList);
}

DirectoryAccess::~DirectoryAccess() {
  delete[] readList;
  delete[] writeList;
}

DirectoryAccess& DirectoryAccess::operator=(const DirectoryAccess& other) {
  if (this == &other) return *this;
  userReadByList = other.userReadByList;
  anonymousReadByList = other.anonymousReadByList;
  userWriteByList = other.userWriteByList;
  anonymousWriteByList = other.anonymousWriteByList;
  readCount = other.readCount;
  writeCount = other.writeCount;
  readMask = other.readMask;
  writeMask = other.writeMask;
  directory = other.directory;
  userName = other.userName;
  delete[] readList;
  delete[] writeList;
  readList = CopyList(other.readList, readCount);
  writeList = CopyList(other.writeList, writeCount);
  return *this;
}

void DirectoryAccess::Load(const char* attribute, HString*& list, int& count) {
  std::vector<std::string> names = ReadNames(directory, attribute);
  list = NewList(names);
  count = static_cast<int>(names.size());
}

void DirectoryAccess::SetFlags(const HString* list, int count, int& userFlag, int& anonymousFlag) {
  for (int i = 0; i < count; ++i) {
    if (list[i] == userName) userFlag = 1;
    if (AnonymousAccess && list[i] == "anonymous") anonymousFlag = 1;
  }
}

HString* DirectoryAccess::ReadList(int& count) {
  count = readCount;
  return readList;
}

HString* DirectoryAccess::WriteList(int& count) {
  count = writeCount;
  return writeList;
}

int DirectoryAccess::WriteAttribute(const char* attribute, const HString* list, int count) {
  std::vector<std::string> names(list, list + count);
  std::vector<unsigned char> value = EncodeAccessList(names);
  platform::ExtendedAttribute written;
  written.name = attribute;
  written.value.assign(value.begin(), value.end());
  std::vector<unsigned char> fea = platform::PackFeaList({written});
  if (fea.empty()) return 0;  // the value's length field has 16 bits

  EAOP2 eaop{nullptr, reinterpret_cast<FEA2LIST*>(fea.data()), 0};
  return DosSetPathInfo(directory, FIL_QUERYEASIZE, &eaop, sizeof eaop, DSPI_WRTTHRU) == NO_ERROR;
}

int DirectoryAccess::Grant(int& userFlag, HString*& list, int& count, const char* attribute) {
  if (userFlag) return 1;
  userFlag = 1;
  HString* grown = new HString[count + 1];
  for (int i = 0; i < count; ++i) grown[i] = list[i];
  grown[count] = userName;
  delete[] list;
  list = grown;
  ++count;
  return WriteAttribute(attribute, list, count);
}

// Every occurrence of the user goes, so a list that named the user twice
// leaves no empty name behind.
int DirectoryAccess::Revoke(int& userFlag, HString*& list, int& count, const char* attribute) {
  if (!userFlag) return 1;
  userFlag = 0;
  int kept = 0;
  for (int i = 0; i < count; ++i)
    if (list[i] != userName) ++kept;
  HString* shrunk = new HString[kept];
  for (int i = 0, j = 0; i < count; ++i)
    if (list[i] != userName) shrunk[j++] = list[i];
  delete[] list;
  list = shrunk;
  count = kept;
  return WriteAttribute(attribute, list, count);
}

int DirectoryAccess::GrantRead() { return Grant(userReadByList, readList, readCount, ReadListName); }
int DirectoryAccess::GrantWrite() { return Grant(userWriteByList, writeList, writeCount, WriteListName); }
int DirectoryAccess::RevokeRead() { return Revoke(userReadByList, readList, readCount, ReadListName); }
int DirectoryAccess::RevokeWrite() { return Revoke(userWriteByList, writeList, writeCount, WriteListName); }

int DirectoryAccess::May(int userFlag, int anonymousFlag, int mask) {
  if (userFlag || anonymousFlag) return 1;
  int drive = directory.DiskNumber();
  if (drive < 1 || drive > 32) return 0;
  return (static_cast<unsigned>(mask) & (1u << (drive - 1))) != 0;
}

int DirectoryAccess::MayRead() { return May(userReadByList, anonymousReadByList, readMask); }
int DirectoryAccess::MayWrite() { return May(userWriteByList, anonymousWriteByList, writeMask); }
