#include "productcontainer.h"

#include "catalogue.h"
#include "textfile.h"

#include <cstddef>
#include <cstring>

namespace {

char* HeapCopy(const std::string& text) {
  char* copy = new char[text.size() + 1];
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

struct Column {
  const char* title;
  size_t field;
  ULONG data;
};

constexpr ULONG kText = CFA_STRING | CFA_LEFT | CFA_HORZSEPARATOR;
const Column kColumns[] = {
    {"Application", offsetof(PRODUCT_RECORD, application), kText | CFA_SEPARATOR},
    {"Description", offsetof(PRODUCT_RECORD, description), kText | CFA_SEPARATOR},
    {"Size", offsetof(PRODUCT_RECORD, size), kText},
};

// The container counts records in 16 bits.
constexpr size_t kMaxRecords = 0xFFFF;

}  // namespace

C_CONTAINER_PROD::C_CONTAINER_PROD(unsigned long parentWindow, unsigned long containerWindow)
    : C_CONTAINER(parentWindow, containerWindow, 0, 0) {
  HWND cnr = Window();
  if (WinSendMsg(cnr, CM_QUERYDETAILFIELDINFO, nullptr, MPFROM2SHORT(CMA_FIRST, 0)))
    WinSendMsg(cnr, CM_REMOVEDETAILFIELDINFO, nullptr, MPFROM2SHORT(0, CMA_FREE));
  auto* first = static_cast<PFIELDINFO>(WinSendMsg(cnr, CM_ALLOCDETAILFIELDINFO, MPFROMLONG(3), nullptr));
  PFIELDINFO field = first;
  for (const Column& column : kColumns) {
    if (!field) return;
    field->flData = column.data;
    field->flTitle = CFA_LEFT;
    field->pTitleData = const_cast<char*>(column.title);
    field->offStruct = static_cast<ULONG>(column.field);
    field = field->pNextFieldInfo;
  }
  FIELDINFOINSERT insert{};
  insert.cb = sizeof insert;
  insert.pFieldInfoOrder = reinterpret_cast<PFIELDINFO>(CMA_FIRST);
  insert.fInvalidateFieldInfo = TRUE;
  insert.cFieldInfoInsert = 3;
  WinSendMsg(cnr, CM_INSERTDETAILFIELDINFO, MPFROMP(first), MPFROMP(&insert));
}

C_CONTAINER_PROD::~C_CONTAINER_PROD() {
  for (void* r = FirstRecord(); r; r = NextRecord(r)) {
    auto* record = static_cast<PRODUCT_RECORD*>(r);
    for (char** text : {&record->application, &record->description, &record->size, &record->disk}) {
      delete[] *text;
      *text = nullptr;
    }
  }
}

void* C_CONTAINER_PROD::FillProductRecord(void* r, const char* line) {
  auto* record = static_cast<PRODUCT_RECORD*>(r);
  CatalogueFields fields;
  SplitCatalogueLine(line, fields);
  record->application = HeapCopy(fields.application);
  record->description = HeapCopy(fields.description);
  record->size = HeapCopy(fields.size);
  record->disk = HeapCopy(fields.disk);
  return MemoryNextRecord(record);
}

void C_CONTAINER_PROD::LoadCatalogue(C_LOG* log) {
  std::optional<std::string> text = ReadRegularFile("install.app");
  if (!text) return;
  Catalogue catalogue = ReadCatalogue(*text);
  for (const SkippedLine& skipped : catalogue.skipped)
    if (log) log->Write("Catalogue:Skipped:%d:%s", skipped.number, skipped.reason.c_str());
  size_t count = catalogue.lines.size();
  if (count > kMaxRecords) {
    if (log) log->Write("Catalogue:Skipped:%zu lines beyond the first %zu", count - kMaxRecords, kMaxRecords);
    count = kMaxRecords;
  }
  if (count == 0) return;
  void* first = Allocate(sizeof(PRODUCT_RECORD), static_cast<unsigned short>(count));
  if (!first) return;
  void* record = first;
  for (size_t i = 0; i < count && record; ++i) record = FillProductRecord(record, catalogue.lines[i].c_str());
  Insert(nullptr, first, static_cast<int>(count));
  Redraw(nullptr);
}
