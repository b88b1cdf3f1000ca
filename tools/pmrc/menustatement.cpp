/*
 * Reads a menu by recursive descent: ReadMenu takes the keyword and id, ReadItems walks a block,
 * and ReadItem reads one entry, going back to ReadItems for a submenu's block. The first fault
 * returns false through all levels, leaving the items read so far in the vectors.
 */
#include "menustatement.h"

namespace {

bool ReadItems(Reader& reader, std::vector<MenuItem>& items, const std::string& what);

// "text", id [, style [, attributes]]: a style replaces MIS_TEXT, the kind
// of item an item is without one.
bool ReadItemHead(Reader& reader, MenuItem& item) {
  // Sets the text even if it turns out empty; a separator never comes here and keeps it unset.
  item.text.emplace();
  if (!reader.Text(*item.text, "the item's text") || !reader.Expect(",", "the item's text") ||
      !reader.Id(item.id, "the item's id"))
    return false;
  item.style.names = "MIS_TEXT";
  if (reader.Take(",")) {
    if (!reader.Bits(item.style.value, 16, "the item's style")) return false;
    item.style.names.clear();
    if (reader.Take(",") && !reader.Bits(item.attributes, 16, "the item's attributes")) return false;
  }
  return true;
}

bool ReadItem(Reader& reader, MenuItem& item) {
  // next refers into the lexer's queue, so it must not be used once Next has taken the token.
  const Token& next = reader.Tokens().Peek();
  if (Reader::IsKeyword(next, "MENUITEM")) {
    reader.Tokens().Next();
    if (reader.AtKeyword("SEPARATOR")) {
      reader.Tokens().Next();
      item.style.names = "MIS_SEPARATOR";
      return true;
    }
    return ReadItemHead(reader, item);
  }
  if (Reader::IsKeyword(next, "SUBMENU")) {
    reader.Tokens().Next();
    if (!ReadItemHead(reader, item)) return false;
    // Without a style this gives MIS_TEXT | MIS_SUBMENU; with one, MIS_SUBMENU alone joins the
    // number.
    item.style.names = item.style.names.empty() ? "MIS_SUBMENU" : item.style.names + " | MIS_SUBMENU";
    item.submenu.emplace();
    return ReadItems(reader, *item.submenu, "the submenu");
  }
  // Tested first so that the lexer's own message is the one reported.
  if (next.kind == TokenKind::Invalid) return reader.Fail(next, next.text);
  if (next.kind == TokenKind::Word)
    return reader.Fail(next, "unknown keyword " + next.text + ", expected MENUITEM, SUBMENU or END");
  return reader.Fail(next, "expected MENUITEM, SUBMENU or END, found " + Reader::Describe(next));
}

bool ReadItems(Reader& reader, std::vector<MenuItem>& items, const std::string& what) {
  Position begin;
  if (!reader.BlockBegin(begin, what)) return false;
  for (bool ended = false;;) {
    if (!reader.BlockEnds(begin, ended)) return false;
    if (ended) return true;
    // The reference stays valid during the call, since nested blocks grow the item's own submenu,
    // not this vector.
    if (!ReadItem(reader, items.emplace_back())) return false;
  }
}

}  // namespace

bool ReadMenu(Reader& reader, uint32_t& resourceId, std::vector<MenuItem>& items) {
  // Takes the keyword unchecked; the caller must have recognised it.
  reader.Tokens().Next();
  if (!reader.Id(resourceId, "the menu's id")) return false;
  reader.SkipLoadOptions();
  return ReadItems(reader, items, "the menu's id");
}
