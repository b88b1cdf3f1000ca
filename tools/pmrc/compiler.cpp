#include "compiler.h"

#include "dialogstatement.h"
#include "menustatement.h"
#include "reader.h"
#include "tablestatement.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace {

const char* KindName(ResourceKind kind) {
  switch (kind) {
    case ResourceKind::Dialog: return "dialog template";
    case ResourceKind::Menu: return "menu";
    case ResourceKind::AccelTable: return "accelerator table";
    case ResourceKind::String: return "string";
    case ResourceKind::Message: return "message";
    case ResourceKind::Pointer: return "pointer";
    case ResourceKind::Icon: return "icon";
    case ResourceKind::Bitmap: return "bitmap";
  }
  return "resource";
}

}  // namespace

bool Compiler::Read(const std::string& path, Script& script) {
  std::optional<std::string> text = Preprocess(path, options_, error_);
  if (!text) return false;
  reading_.push_back(path);
  Lexer lexer(std::move(*text));
  bool read = ReadStatements(lexer, script);
  sources_.insert(lexer.Files().begin(), lexer.Files().end());
  reading_.pop_back();
  return read;
}

bool Compiler::ReadStatements(Lexer& lexer, Script& script) {
  Reader reader(lexer, error_);
  while (lexer.Peek().kind != TokenKind::End)
    if (!ReadStatement(reader, script)) return false;
  return true;
}

bool Compiler::ReadStatement(Reader& reader, Script& script) {
  Token next = reader.Tokens().Peek();
  uint32_t id = 0;
  if (Reader::IsKeyword(next, "DLGTEMPLATE")) {
    Dialog dialog;
    if (!ReadDialogTemplate(reader, id, dialog)) return false;
    script.dialogs.push_back(std::move(dialog));
    return Add(reader, script, ResourceKind::Dialog, id, next.where, script.dialogs.size() - 1);
  }
  if (Reader::IsKeyword(next, "MENU")) {
    std::vector<MenuItem> items;
    if (!ReadMenu(reader, id, items)) return false;
    script.menus.push_back(std::move(items));
    return Add(reader, script, ResourceKind::Menu, id, next.where, script.menus.size() - 1);
  }
  if (Reader::IsKeyword(next, "ACCELTABLE")) {
    std::vector<Accel> keys;
    if (!ReadAccelTable(reader, id, keys)) return false;
    script.accelTables.push_back(std::move(keys));
    return Add(reader, script, ResourceKind::AccelTable, id, next.where, script.accelTables.size() - 1);
  }
  if (Reader::IsKeyword(next, "STRINGTABLE") || Reader::IsKeyword(next, "MESSAGETABLE")) {
    ResourceKind kind = Reader::IsKeyword(next, "STRINGTABLE") ? ResourceKind::String : ResourceKind::Message;
    std::vector<TextEntry> entries;
    if (!ReadTextTable(reader, entries)) return false;
    for (TextEntry& entry : entries) {
      script.texts.push_back(std::move(entry.text));
      if (!Add(reader, script, kind, entry.id, entry.where, script.texts.size() - 1)) return false;
    }
    return true;
  }
  if (Reader::IsKeyword(next, "POINTER")) return ReadImage(reader, script, ResourceKind::Pointer);
  if (Reader::IsKeyword(next, "ICON")) return ReadImage(reader, script, ResourceKind::Icon);
  if (Reader::IsKeyword(next, "BITMAP")) return ReadImage(reader, script, ResourceKind::Bitmap);
  if (Reader::IsKeyword(next, "RCINCLUDE")) return Include(reader, script);
  if (next.kind == TokenKind::Invalid) return reader.Fail(next, next.text);
  if (next.kind == TokenKind::Word)
    return reader.Fail(next, "unknown keyword " + next.text + ", expected a resource statement");
  return reader.Fail(next, "expected a resource statement, found " + Reader::Describe(next));
}

// rcinclude FILE: another script, preprocessed on its own, read in place.
bool Compiler::Include(Reader& reader, Script& script) {
  Token keyword = reader.Tokens().Next();
  std::string name;
  Position where;
  if (!reader.Tokens().NextFileName(name, where, keyword.where))
    return reader.Fail(keyword, "expected the name of a file after rcinclude");
  std::optional<std::string> path = Find(name, where);
  if (!path) return reader.Fail(keyword, "cannot find " + name + " (beside " + where.file + " or in an -I directory)");
  std::string canonical = std::filesystem::weakly_canonical(*path).string();
  for (const std::string& open : reading_)
    if (std::filesystem::weakly_canonical(open).string() == canonical)
      return reader.Fail(keyword, name + " includes itself");
  return Read(*path, script);
}

// POINTER id [options] FILE, ICON and BITMAP likewise: the image of an
// image file.
bool Compiler::ReadImage(Reader& reader, Script& script, ResourceKind kind) {
  Token keyword = reader.Tokens().Next();
  std::string what = KindName(kind);
  uint32_t id = 0;
  if (!reader.Id(id, "the " + what + "'s id")) return false;
  reader.SkipLoadOptions();
  std::string name;
  Position where;
  if (!reader.Tokens().NextFileName(name, where, keyword.where))
    return reader.Fail(keyword, "expected the file of the " + what + " after its id");
  std::optional<std::string> path = Find(name, where);
  if (!path) return reader.Fail(keyword, "cannot find " + name + " (beside " + where.file + " or in an -I directory)");
  std::string error;
  std::optional<ImageFile> image = ReadImageFile(*path, error);
  if (!image) return reader.Fail(keyword, error);
  sources_.insert(*path);
  script.images.push_back(std::move(*image));
  return Add(reader, script, kind, id, keyword.where, script.images.size() - 1);
}

bool Compiler::Add(Reader& reader, Script& script, ResourceKind kind, uint32_t id, const Position& where, size_t index) {
  auto same = [&](const ResourceEntry& e) { return e.kind == kind && e.id == id; };
  auto first = std::find_if(script.entries.begin(), script.entries.end(), same);
  if (first != script.entries.end()) {
    Token at;
    at.where = where;
    return reader.Fail(at, std::string("a second ") + KindName(kind) + " with id " + std::to_string(id) +
                               " (the first is at " + first->where.file + ":" + std::to_string(first->where.line) + ")");
  }
  script.entries.push_back({kind, id, where, index});
  return true;
}

std::optional<std::string> Compiler::Find(const std::string& name, const Position& where) const {
  std::string relative = name;
  std::replace(relative.begin(), relative.end(), '\\', '/');
  if (!relative.empty() && relative.front() == '/') return relative;
  std::vector<std::filesystem::path> dirs = {std::filesystem::path(where.file).parent_path()};
  dirs.insert(dirs.end(), options_.includeDirs.begin(), options_.includeDirs.end());
  for (const std::filesystem::path& dir : dirs) {
    std::filesystem::path candidate = dir / relative;
    if (access(candidate.c_str(), F_OK) == 0) return candidate.string();
  }
  return std::nullopt;
}
