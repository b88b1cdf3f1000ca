#include <quorvane/fileutil.h>

#include <platform/crt.h>
#include <platform/dos.h>
#include <platform/ealist.h>

#include <limits.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// The size of an FEA2LIST holding one attribute, without its name and value:
// list size, next-entry offset, flags, name length, value length.
constexpr size_t FeaListHeader = 4 + 4 + 1 + 1 + 2;
constexpr size_t EaTextHeader = 4;  // type and length words before the text
constexpr size_t ReadValueRoom = 256;
constexpr size_t ValueBuffer = 252;
constexpr size_t PathBuffer = 256;

void PutWord(char* at, uint16_t word) {
  at[0] = static_cast<char>(word & 0xFF);
  at[1] = static_cast<char>(word >> 8);
}

// The alphabet of the random names: letters and digits, punctuation, and
// code-page 850 letters that FAT names accept.
constexpr unsigned char NameAlphabet[60] = {
    '0',  '1',  '2',  '3',  '4',  '5',  '6',  '7',  '8',  '9',  'A',  'B',  'C',  'D',  'E',
    'F',  'G',  'H',  'I',  'J',  'K',  'L',  'M',  'N',  'O',  'P',  'Q',  'R',  'S',  'T',
    'U',  'V',  'W',  'X',  'Y',  'Z',  0x40, 0x21, 0x23, 0x24, 0x28, 0x29, 0x7B, 0x7D, 0x2D,
    0x5F, 0x7E, 0x27, 0x80, 0x81, 0x8E, 0x8F, 0x90, 0x91, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0xA2,
};

bool IsSymbolicLink(const char* path) {
  char host[PATH_MAX];
  struct stat info;
  return PlatHostPath(path, host, sizeof host) == NO_ERROR && lstat(host, &info) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace

int WriteEA(const char* path, const char* name, const char* value) {
  platform::ExtendedAttribute attribute;
  attribute.name = name;
  size_t textLength = value ? std::strlen(value) : 0;
  if (textLength) {
    attribute.value.resize(EaTextHeader);
    PutWord(attribute.value.data(), EAT_ASCII);
    PutWord(attribute.value.data() + 2, static_cast<uint16_t>(textLength));
    attribute.value.append(value, textLength);
  }
  // Empty when the name is too long or memory ran out; the whole list must
  // stay below 65536 bytes, since its sizes are 16-bit quantities.
  std::vector<unsigned char> list = platform::PackFeaList({attribute});
  if (list.empty() || list.size() > 0xFFFF) return 0;
  EAOP2 eaop{nullptr, reinterpret_cast<FEA2LIST*>(list.data()), 0};
  return DosSetPathInfo(path, FIL_QUERYEASIZE, &eaop, sizeof eaop, 0) == NO_ERROR;
}

int ReadEA(const char* path, const char* name, char* value) {
  size_t nameLength = std::strlen(name);
  if (nameLength > 255) return 0;
  std::vector<unsigned char> fea = platform::FeaReplyBuffer(FeaListHeader + 1 + nameLength + ReadValueRoom);
  std::vector<unsigned char> gea = platform::PackGeaList({name}, nameLength + 11);
  if (fea.empty() || gea.empty()) return 0;  // no memory
  EAOP2 eaop{reinterpret_cast<GEA2LIST*>(gea.data()), reinterpret_cast<FEA2LIST*>(fea.data()), 0};
  APIRET rc = DosQueryPathInfo(path, FIL_QUERYEASFROMLIST, &eaop, sizeof eaop);

  // The text behind the value's type and length, up to its first NUL; the
  // type is not examined.
  auto attributes = platform::UnpackFeaList(fea.data(), fea.size());
  std::string_view text;
  if (attributes && !attributes->empty() && attributes->front().value.size() > EaTextHeader)
    text = std::string_view(attributes->front().value).substr(EaTextHeader);
  text = text.substr(0, std::min(text.find('\0'), ValueBuffer - 1));
  text.copy(value, text.size());  // an empty view may have no data at all
  value[text.size()] = '\0';
  return rc == NO_ERROR;
}

int CheckSumFile(const char* file, int* size, int* sum) {
  *size = 0;
  *sum = 0;
  std::FILE* in = PlatFopen(file, "rb");
  if (in == nullptr) return 0;
  uint32_t bytes = 0, total = 0;
  unsigned char block[4096];
  for (size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;) {
    bytes += static_cast<uint32_t>(got);
    for (size_t i = 0; i < got; ++i) total += block[i];
  }
  *size = static_cast<int>(bytes);
  *sum = static_cast<int>(total);
  return std::fclose(in);
}

char* ToastCR_LF(char* text) {
  if (char* lineFeed = std::strchr(text, '\n')) *lineFeed = '\0';
  char* carriageReturn = std::strchr(text, '\r');
  if (carriageReturn) *carriageReturn = '\0';
  return carriageReturn;
}

void GetRandomFile(char* name, const char* extension) {
  DATETIME now{};
  DosGetDateTime(&now);
  int year = (now.year - 1900) % 36;
  if (year < 0) year += 36;
  const int indexes[8] = {year,        now.month,   now.day,     now.hours, now.minutes, now.seconds,
                          now.hundredths / 36, now.hundredths % 36};
  DosSleep(1);  // a following call reads a later time
  for (int i = 0; i < 8; ++i) name[i] = static_cast<char>(NameAlphabet[indexes[i] % 60]);
  std::strcpy(name + 8, extension);
}

int isHPFS(const char* directory) {
  char probe[PathBuffer];
  int n = std::snprintf(probe, sizeof probe, "%s\\1234567890.12345", directory);
  if (n < 0 || size_t(n) >= sizeof probe) return 0;
  std::FILE* file = PlatFopen(probe, "w");
  if (file == nullptr) return 0;
  std::fclose(file);
  DosForceDelete(probe);
  return 1;
}

int DeleteTree(const char* directory) {
  char mask[PathBuffer];
  int n = std::snprintf(mask, sizeof mask, "%s*.*", directory);
  if (n < 0 || size_t(n) >= sizeof mask) return ERROR_BUFFER_OVERFLOW;

  FILEFINDBUF3 entry;
  HDIR search = HDIR_CREATE;
  ULONG count = 1;
  constexpr ULONG everything = FILE_ARCHIVED | FILE_DIRECTORY | FILE_SYSTEM | FILE_HIDDEN | FILE_READONLY;
  APIRET first = DosFindFirst(mask, &search, everything, &entry, sizeof entry, &count, FIL_STANDARD);
  for (APIRET rc = first; rc == NO_ERROR;) {
    const char* entryName = entry.achName;
    bool dots = std::strcmp(entryName, ".") == 0 || std::strcmp(entryName, "..") == 0;
    // Paths live in 256-byte buffers; an entry whose path (with the backslash
    // of a directory) would not fit is left alone.
    std::string path = std::string(directory) + entryName;
    if (!dots && path.size() + 1 < PathBuffer) {
      if (std::strchr(entryName, '.') != nullptr || IsSymbolicLink(path.c_str())) {
        DosForceDelete(path.c_str());
      } else {
        DosSleep(0);
        DeleteTree((path + "\\").c_str());
        DosDeleteDir(path.c_str());
      }
    }
    count = 1;
    rc = DosFindNext(search, &entry, sizeof entry, &count);
    DosSleep(0);
  }
  if (first == NO_ERROR) DosFindClose(search);
  return first;
}
