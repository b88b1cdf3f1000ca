// Container records: allocation, insertion under a parent in item order and
// z-order, removal, queries, emphasis, sorting, searching and the tree.
#include "container.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

namespace pm::container {

namespace {

constexpr ULONG kMaxRecordBytes = 0x10000;  // program fields of one record
constexpr ULONG kEmphasis = CRA_SELECTED | CRA_CURSORED;

PRECORDCORE Position(USHORT value) { return reinterpret_cast<PRECORDCORE>(uintptr_t{value}); }

Level& LevelOf(Level& top, Record* r) { return r->parent ? r->parent->children : top; }

void LinkAfter(Level& level, Record* after, Record* r) {
  r->prev = after;
  r->next = after ? after->next : level.first;
  (r->next ? r->next->prev : level.last) = r;
  (after ? after->next : level.first) = r;
}

void LinkZ(Level& level, Record* r, bool top) {
  // The bottom of the z-order comes first.
  if (top) {
    r->zPrev = level.zLast;
    r->zNext = nullptr;
    (level.zLast ? level.zLast->zNext : level.zFirst) = r;
    level.zLast = r;
  } else {
    r->zNext = level.zFirst;
    r->zPrev = nullptr;
    (level.zFirst ? level.zFirst->zPrev : level.zLast) = r;
    level.zFirst = r;
  }
}

bool Contains(std::string_view text, std::string_view pattern, bool prefix, bool caseSensitive) {
  auto same = [caseSensitive](char a, char b) {
    return caseSensitive ? a == b
                         : std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  if (prefix) return text.size() >= pattern.size() && std::equal(pattern.begin(), pattern.end(), text.begin(), same);
  return std::search(text.begin(), text.end(), pattern.begin(), pattern.end(), same) != text.end();
}

}  // namespace

Record* Container::Inserted(const RECORDCORE* core) const {
  Record* r = records_.Find(core);
  return r && r->inserted ? r : nullptr;
}

Record* Container::PreorderNext(Record* r) const {
  if (r->children.first) return r->children.first;
  for (; r; r = r->parent)
    if (r->next) return r->next;
  return nullptr;
}

MRESULT Container::AllocRecord(ULONG cbExtra, ULONG count) {
  if (count == 0 || count > 0xFFFF || cbExtra > kMaxRecordBytes) return nullptr;
  return records_.Allocate(sizeof(RECORDCORE) + cbExtra, count);
}

MRESULT Container::FreeRecord(PRECORDCORE* cores, ULONG count) {
  if (!cores || count == 0) return MRFROMLONG(FALSE);
  std::vector<Record*> freeing;
  bool valid = true;
  for (ULONG i = 0; i < count && valid; ++i) {
    Record* r = records_.Find(cores[i]);
    valid = r && !r->inserted && !r->pending;  // named twice is an error, not a double free
    if (valid) {
      r->pending = true;
      freeing.push_back(r);
    }
  }
  for (Record* r : freeing) r->pending = false;
  if (!valid) return MRFROMLONG(FALSE);
  for (Record* r : freeing) records_.Free(r);
  return MRFROMLONG(TRUE);
}

MRESULT Container::InsertRecord(PRECORDCORE first, const RECORDINSERT* insert) {
  if (!insert || insert->cRecordsInsert == 0) return nullptr;
  if (insert->zOrder != CMA_TOP && insert->zOrder != CMA_BOTTOM) return nullptr;
  Record* parent = nullptr;
  if (insert->pRecordParent && !(parent = Inserted(insert->pRecordParent))) return nullptr;
  Record* after = nullptr;  // null: first
  Level& level = parent ? parent->children : top_;
  if (insert->pRecordOrder == Position(CMA_END)) {
    after = level.last;
  } else if (insert->pRecordOrder != Position(CMA_FIRST)) {
    after = Inserted(insert->pRecordOrder);
    if (!after || after->parent != parent) return nullptr;
  }

  // The whole chain is checked before anything changes.
  std::vector<Record*> chain;
  bool valid = true;
  RECORDCORE* core = first;
  for (ULONG i = 0; i < insert->cRecordsInsert && valid; ++i) {
    Record* r = records_.Find(core);
    valid = r && !r->inserted && !r->pending;
    if (valid) {
      chain.push_back(r);
      r->pending = true;
      core = r->core->preccNextRecord;
    }
  }
  for (Record* r : chain) r->pending = false;
  if (!valid) return nullptr;

  for (Record* r : chain) {
    r->inserted = true;
    r->parent = parent;
    r->children = {};
    LinkAfter(level, after, r);
    LinkZ(level, r, insert->zOrder == CMA_TOP);
    if (!(r->core->flRecordAttr & (CRA_EXPANDED | CRA_COLLAPSED))) r->core->flRecordAttr |= CRA_COLLAPSED;
    if ((r->core->flRecordAttr & CRA_SELECTED) && SelectionStyle() == CCS_SINGLESEL) {
      if (selected_) SetEmphasis(selected_, CRA_SELECTED, false);
      selected_ = r;
    }
    r->core->flRecordAttr &= ~CRA_CURSORED;
    after = r;
  }
  insertedCount_ += chain.size();
  rowsDirty_ = true;
  // Their data may widen the columns sized by it.
  widthsDirty_ = true;
  if (insert->fInvalidateRecord) InvalidateAll();
  return MRFROMLONG(insertedCount_);
}

void Container::Unlink(Record* r) {
  Level& level = LevelOf(top_, r);
  (r->prev ? r->prev->next : level.first) = r->next;
  (r->next ? r->next->prev : level.last) = r->prev;
  (r->zPrev ? r->zPrev->zNext : level.zFirst) = r->zNext;
  (r->zNext ? r->zNext->zPrev : level.zLast) = r->zPrev;
  r->prev = r->next = r->zPrev = r->zNext = nullptr;
}

void Container::Detach(Record* r) {
  r->children = {};
  r->prev = r->next = r->zPrev = r->zNext = nullptr;
  r->parent = nullptr;
  r->inserted = false;
  r->core->flRecordAttr &= ~kEmphasis;
  if (cursor_ == r) cursor_ = nullptr;
  if (anchor_ == r) anchor_ = nullptr;
  if (selected_ == r) selected_ = nullptr;
  --insertedCount_;
}

std::vector<Record*> Container::Subtree(Record* r) const {
  std::vector<Record*> subtree{r};
  for (size_t i = 0; i < subtree.size(); ++i)
    for (Record* c = subtree[i]->children.first; c; c = c->next) subtree.push_back(c);
  return subtree;
}

MRESULT Container::RemoveRecord(PRECORDCORE* cores, ULONG count, ULONG flags) {
  std::vector<Record*> removing;
  if (count == 0) {
    for (Record* r = top_.first; r; r = r->next) removing.push_back(r);
  } else {
    if (!cores) return ErrorResult();
    for (ULONG i = 0; i < count; ++i) {
      Record* r = Inserted(cores[i]);
      if (!r || std::find(removing.begin(), removing.end(), r) != removing.end()) return ErrorResult();
      removing.push_back(r);
    }
  }
  // A record whose ancestor goes as well goes with it.
  auto underAnother = [&removing](Record* r) {
    for (Record* p = r->parent; p; p = p->parent)
      if (std::find(removing.begin(), removing.end(), p) != removing.end()) return true;
    return false;
  };
  if (count > 1) std::erase_if(removing, underAnother);
  for (Record* r : removing) {
    Unlink(r);
    const std::vector<Record*> subtree = Subtree(r);
    for (Record* s : subtree) Detach(s);
    if (flags & CMA_FREE)
      for (Record* s : subtree) records_.Free(s);
  }
  rowsDirty_ = true;
  widthsDirty_ = true;
  InvalidateAll();
  return MRFROMLONG(insertedCount_);
}

MRESULT Container::QueryRecord(PRECORDCORE core, USHORT command, USHORT order) {
  if (order != CMA_ITEMORDER && order != CMA_ZORDER) return ErrorResult();
  const bool z = order == CMA_ZORDER;
  if (command == CMA_FIRST) return z ? (top_.zFirst ? top_.zFirst->core : nullptr) : (top_.first ? top_.first->core : nullptr);
  if (command == CMA_LAST) return z ? (top_.zLast ? top_.zLast->core : nullptr) : (top_.last ? top_.last->core : nullptr);
  Record* r = Inserted(core);
  if (!r) return ErrorResult();
  Record* answer = nullptr;
  switch (command) {
    case CMA_NEXT: answer = z ? r->zNext : r->next; break;
    case CMA_PREV: answer = z ? r->zPrev : r->prev; break;
    case CMA_PARENT: answer = r->parent; break;
    case CMA_FIRSTCHILD: answer = z ? r->children.zFirst : r->children.first; break;
    case CMA_LASTCHILD: answer = z ? r->children.zLast : r->children.last; break;
    default: return ErrorResult();
  }
  return answer ? answer->core : nullptr;
}

bool Container::WalkStart(PRECORDCORE after, Record*& r) const {
  if (after == Position(CMA_FIRST)) {
    r = FirstRecord();
    return true;
  }
  Record* from = Inserted(after);
  r = from ? PreorderNext(from) : nullptr;
  return from != nullptr;
}

MRESULT Container::QueryRecordEmphasis(PRECORDCORE after, ULONG mask) {
  Record* r = nullptr;
  if (!WalkStart(after, r)) return ErrorResult();
  for (; r; r = PreorderNext(r))
    if ((r->core->flRecordAttr & mask) == mask) return r->core;
  return nullptr;
}

MRESULT Container::SetRecordEmphasis(PRECORDCORE core, bool on, ULONG mask) {
  Record* r = Inserted(core);
  if (!r || mask == 0 || (mask & ~kEmphasis)) return MRFROMLONG(FALSE);
  SetEmphasis(r, mask, on);
  return MRFROMLONG(TRUE);
}

MRESULT Container::SortRecord(PFNRECORDCOMPARE compare, PVOID storage) {
  if (!compare) return MRFROMLONG(FALSE);
  std::vector<Level*> levels{&top_};
  std::vector<Record*> siblings;
  for (size_t i = 0; i < levels.size(); ++i) {
    Level& level = *levels[i];
    siblings.clear();
    for (Record* r = level.first; r; r = r->next) {
      siblings.push_back(r);
      if (r->children.first) levels.push_back(&r->children);
    }
    std::stable_sort(siblings.begin(), siblings.end(),
                     [&](Record* a, Record* b) { return compare(a->core, b->core, storage) < 0; });
    Record* prev = nullptr;
    for (Record* r : siblings) {
      r->prev = prev;
      (prev ? prev->next : level.first) = r;
      prev = r;
    }
    if (prev) prev->next = nullptr;
    level.last = prev;
  }
  rowsDirty_ = true;
  InvalidateAll();
  return MRFROMLONG(TRUE);
}

bool Container::SearchMatches(const Record& r, const SEARCHSTRING& search) const {
  auto matches = [&search](const char* text) {
    return text && Contains(text, search.pszSearch, search.fsPrefix, search.fsCaseSensitive);
  };
  if (search.usView == CV_TREE) return matches(r.core->pszTree);
  if (search.usView == CV_ICON) return matches(r.core->pszIcon);
  std::string buffer;
  for (const Field* field : columns_)
    if ((field->info->flData & CFA_STRING) && matches(FieldText(*field->info, r, buffer))) return true;
  return false;
}

MRESULT Container::SearchString(const SEARCHSTRING* search, PRECORDCORE after) {
  if (!search || !search->pszSearch) return ErrorResult();
  if (search->usView != CV_TREE && search->usView != CV_ICON && search->usView != CV_DETAIL) return ErrorResult();
  Record* r = nullptr;
  if (!WalkStart(after, r)) return ErrorResult();
  for (; r; r = PreorderNext(r))
    if (SearchMatches(*r, *search)) return r->core;
  return nullptr;
}

MRESULT Container::ExpandTree(PRECORDCORE core, bool expand) {
  Record* r = Inserted(core);
  if (!r) return MRFROMLONG(FALSE);
  ULONG& attr = r->core->flRecordAttr;
  const ULONG before = attr;
  attr = (attr & ~(CRA_EXPANDED | CRA_COLLAPSED)) | (expand ? CRA_EXPANDED : CRA_COLLAPSED);
  if (attr != before) {
    // The cursor does not stay on a row that folds away.
    if (!expand && cursor_)
      for (Record* p = cursor_->parent; p; p = p->parent)
        if (p == r) {
          MoveCursor(r);
          break;
        }
    rowsDirty_ = true;
    InvalidateAll();
  }
  return MRFROMLONG(TRUE);
}

MRESULT Container::InvalidateRecord(PRECORDCORE* cores, ULONG count, ULONG flags) {
  if (flags & CMA_TEXTCHANGED) widthsDirty_ = true;
  if (count == 0) {
    InvalidateAll();
    return MRFROMLONG(TRUE);
  }
  if (!cores) return MRFROMLONG(FALSE);
  std::vector<Record*> changed;
  for (ULONG i = 0; i < count; ++i) {
    Record* r = Inserted(cores[i]);
    if (!r) return MRFROMLONG(FALSE);
    changed.push_back(r);
  }
  // New text may widen a column: then every row moves.
  if ((flags & CMA_TEXTCHANGED) && DetailView()) {
    InvalidateAll();
    return MRFROMLONG(TRUE);
  }
  Rows();
  for (Record* r : changed) InvalidateRow(*r);
  return MRFROMLONG(TRUE);
}

}  // namespace pm::container
