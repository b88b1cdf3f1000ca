/*
 * Reads a dialog template from the token stream into a Dialog, without building any tree in
 * between. The statement readers are entered with their keyword still unread and consume it
 * themselves, so the caller decides by peeking. Control runs from the template to its one DIALOG,
 * then control by control, and after a control through its optional parameters and data. The first
 * fault ends the reading with false and leaves the dialog partly filled. Styles are kept in two
 * parts, the names a keyword implies and the bits the script gives, which are joined when the C
 * text is written.
 */
#include "dialogstatement.h"

namespace {

// The control statements: the class each makes and the style it has before
// the script's own style is added; some take no text.
struct ControlStatement {
  // The text flag says whether the statement begins with a quoted text. For LISTBOX and the others
  // marked false the first operand is the id.
  std::string_view keyword;
  const char* windowClass;
  const char* style;
  bool text;
};

// The names stay as text for the generated C, so this program needs no values for them. A style in
// the script adds bits to these and cannot take any away.
constexpr ControlStatement kControls[] = {
    {"LTEXT", "WC_STATIC", "SS_TEXT | DT_LEFT | WS_GROUP | WS_VISIBLE", true},
    {"CTEXT", "WC_STATIC", "SS_TEXT | DT_CENTER | WS_GROUP | WS_VISIBLE", true},
    {"RTEXT", "WC_STATIC", "SS_TEXT | DT_RIGHT | WS_GROUP | WS_VISIBLE", true},
    {"GROUPBOX", "WC_STATIC", "SS_GROUPBOX | WS_TABSTOP | WS_VISIBLE", true},
    {"PUSHBUTTON", "WC_BUTTON", "BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE", true},
    {"DEFPUSHBUTTON", "WC_BUTTON", "BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_VISIBLE", true},
    {"AUTOCHECKBOX", "WC_BUTTON", "BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE", true},
    {"AUTORADIOBUTTON", "WC_BUTTON", "BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE", true},
    {"ENTRYFIELD", "WC_ENTRYFIELD", "WS_TABSTOP | WS_VISIBLE", true},
    {"MLE", "WC_MLE", "WS_TABSTOP | WS_VISIBLE", true},
    {"FRAME", "WC_FRAME", "WS_VISIBLE", true},
    {"LISTBOX", "WC_LISTBOX", "WS_TABSTOP | WS_VISIBLE", false},
    {"CONTAINER", "WC_CONTAINER", "WS_TABSTOP | WS_VISIBLE", false},
    {"SLIDER", "WC_SLIDER", "WS_TABSTOP | WS_VISIBLE", false},
    {"SPINBUTTON", "WC_SPINBUTTON", "WS_TABSTOP | WS_VISIBLE", false},
};

// The frame styles that ask for what a frame creation flag asks for.
struct FrameStyle {
  // A number here, unlike in kControls, because it is tested against the bits read from the
  // script.
  uint32_t style;
  const char* flag;
};
constexpr FrameStyle kFrameStyles[] = {
    {0x0001, "FCF_ICON"},      {0x0002, "FCF_ACCELTABLE"}, {0x0004, "FCF_SHELLPOSITION"}, {0x0008, "FCF_TASKLIST"},
    {0x0080, "FCF_DLGBORDER"}, {0x0100, "FCF_BORDER"},     {0x0800, "FCF_SIZEBORDER"},
};

// Puts the separator before every name but the first, so the list needs no trimming.
void AddName(std::string& names, const char* name) {
  if (!names.empty()) names += " | ";
  names += name;
}

// The creation flags of a frame whose style has these FS_ bits, beside the
// flags the script gave.
Flags FrameFlags(uint32_t style, uint32_t flags) {
  // The script's flags stay a number and the flags derived from the style are added as names:
  // style 0x0880 with flags 0 gives FCF_DLGBORDER | FCF_SIZEBORDER and the value 0. Style bits
  // missing from the table add nothing.
  Flags result{"", flags};
  for (const FrameStyle& f : kFrameStyles)
    if (style & f.style) AddName(result.names, f.flag);
  return result;
}

// Reads x, y, width and height with the commas between them. It stops short of a comma after the
// height, because CONTROL demands one there while the other statements may end. The word in whose,
// such as "the control's", begins the description of each operand for messages.
bool ReadPlace(Reader& reader, const std::string& whose, int32_t& x, int32_t& y, int32_t& cx, int32_t& cy) {
  return reader.Coordinate(x, whose + " x") && reader.Expect(",", whose + " x") &&
         reader.Coordinate(y, whose + " y") && reader.Expect(",", whose + " y") &&
         reader.Coordinate(cx, whose + " width") && reader.Expect(",", whose + " width") &&
         reader.Coordinate(cy, whose + " height");
}

// PRESPARAMS id, value: a colour as a number or a text such as a font.
bool ReadPresParam(Reader& reader, std::vector<PresParam>& params) {
  // Kept as a copy so that a bad id, found only after more tokens are read, is reported at the
  // statement's keyword.
  Token keyword = reader.Tokens().Next();
  PresParam param;
  int64_t id = 0;
  if (!reader.Number(id, "the presentation parameter's id")) return false;
  // Id 0 marks the end of the list in the generated C, so a parameter with that id would cut the
  // list short. The upper limit is what the 32-bit field can hold.
  if (id <= 0 || id > 0xFFFFFFFF)
    return reader.Fail(keyword, "presentation parameter " + std::to_string(id) + " does not exist");
  param.id = static_cast<uint32_t>(id);
  if (!reader.Expect(",", "the presentation parameter's id")) return false;
  if (reader.Tokens().Peek().kind == TokenKind::String) {
    param.text = reader.Tokens().Next().text;
  } else if (!reader.Bits(param.rgb, 32, "the presentation parameter's value")) {
    return false;
  }
  // A second value is refused here by name; left alone, the comma would reach the caller, which
  // expects a new statement.
  if (reader.AtPunct(",")) return reader.Fail(reader.Tokens().Peek(), "a presentation parameter takes one value");
  params.push_back(std::move(param));
  return true;
}

// CTLDATA item, ...: 16-bit words and NUL-terminated strings, in the order
// and byte order the control reads them.
bool ReadCtlData(Reader& reader, std::vector<uint8_t>& data) {
  // Items follow each other without padding: 1, "AB", 0x1234 gives the bytes 01 00 41 42 00 34 12.
  reader.Tokens().Next();
  do {
    if (reader.Tokens().Peek().kind == TokenKind::String) {
      std::string text = reader.Tokens().Next().text;
      data.insert(data.end(), text.begin(), text.end());
      data.push_back(0);
      // In a do-while, continue goes on to the condition, so the comma after a string is still
      // taken there.
      continue;
    }
    uint32_t word = 0;
    if (!reader.Bits(word, 16, "a word of control data")) return false;
    // Low byte first, whatever the byte order of the machine this runs on.
    data.push_back(static_cast<uint8_t>(word & 0xFF));
    data.push_back(static_cast<uint8_t>(word >> 8));
  } while (reader.Take(","));
  return true;
}

// What may follow a control: its presentation parameters and its data.
bool ReadControlExtras(Reader& reader, DialogItem& item) {
  // PRESPARAMS may be repeated and may stand before or after CTLDATA; the parameters pile up in
  // script order. Any other token is left unread for the caller, which takes it as the next
  // control or the end of the block.
  for (;;) {
    if (reader.AtKeyword("PRESPARAMS")) {
      if (!ReadPresParam(reader, item.presParams)) return false;
    } else if (reader.AtKeyword("CTLDATA")) {
      // A FRAME has its creation flags set by now, and those already fill the place of the control
      // data. A second CTLDATA is refused for the same reason.
      if (item.ctlData || item.frameFlags)
        return reader.Fail(reader.Tokens().Peek(), "the control has its data already");
      item.ctlData.emplace();
      if (!ReadCtlData(reader, *item.ctlData)) return false;
    } else {
      return true;
    }
  }
}

// CONTROL "text", id, x, y, cx, cy, class, style
bool ReadControl(Reader& reader, DialogItem& item) {
  // Unlike the keyword statements, CONTROL implies no style names, so its style is required and is
  // taken as the script gives it.
  reader.Tokens().Next();
  if (!reader.Text(item.text, "the control's text") || !reader.Expect(",", "the control's text") ||
      !reader.Id(item.id, "the control's id") || !reader.Expect(",", "the control's id") ||
      !ReadPlace(reader, "the control's", item.x, item.y, item.cx, item.cy) ||
      !reader.Expect(",", "the control's height"))
    return false;
  const Token& classToken = reader.Tokens().Peek();
  if (classToken.kind == TokenKind::String) {
    item.windowClass.name = reader.Tokens().Next().text;
    if (item.windowClass.name.empty()) return reader.Fail(classToken, "the control's class has no name");
  } else {
    // Copied before the number is read, so that the message below points at the start of the class
    // and not behind it.
    Token at = classToken;
    int64_t number = 0;
    if (!reader.Number(number, "the control's class")) return false;
    // A class number has 0xFFFF in its upper 16 bits and something other than zero in the lower:
    // 0xFFFF0003 passes, while 3, 0xFFFF0000 and -1 fail. The shift is done on 64 bits, so a value
    // too wide for the cast below fails as well.
    if ((number >> 16) != 0xFFFF || (number & 0xFFFF) == 0)
      return reader.Fail(at, "expected the control's class: a WC_ name or a class name in quotes");
    item.windowClass.number = static_cast<uint32_t>(number);
  }
  return reader.Expect(",", "the control's class") && reader.Bits(item.style.value, 32, "the control's style");
}

// ICON resource, id, x, y, cx, cy [, style]: a static showing the program's
// icon of that resource id.
bool ReadIcon(Reader& reader, DialogItem& item) {
  reader.Tokens().Next();
  // Two ids follow the keyword: first that of the icon resource, then that of the control itself.
  uint32_t icon = 0;
  if (!reader.Id(icon, "the icon's resource id") || !reader.Expect(",", "the icon's resource id")) return false;
  item.windowClass.symbol = "WC_STATIC";
  item.style.names = "SS_ICON | WS_VISIBLE";
  // The resource id travels in the text field: icon 5 becomes "#5".
  item.text = "#" + std::to_string(icon);
  return reader.Id(item.id, "the control's id") && reader.Expect(",", "the control's id") &&
         ReadPlace(reader, "the control's", item.x, item.y, item.cx, item.cy) &&
         (!reader.Take(",") || reader.Bits(item.style.value, 32, "the control's style"));
}

// One of kControls: [text,] id, x, y, cx, cy [, style]; a FRAME may add its
// creation flags.
bool ReadControlStatement(Reader& reader, const ControlStatement& statement, DialogItem& item) {
  reader.Tokens().Next();
  item.windowClass.symbol = statement.windowClass;
  item.style.names = statement.style;
  if (statement.text && (!reader.Text(item.text, "the control's text") || !reader.Expect(",", "the control's text")))
    return false;
  if (!reader.Id(item.id, "the control's id") || !reader.Expect(",", "the control's id") ||
      !ReadPlace(reader, "the control's", item.x, item.y, item.cx, item.cy))
    return false;
  // If there is no comma here, the style value stays as it was, and the test for a second comma
  // further down finds none either. Creation flags can therefore be given only after a style.
  if (reader.Take(",") && !reader.Bits(item.style.value, 32, "the control's style")) return false;
  // Comparing with a string_view compares the characters; two const char pointers would compare
  // addresses.
  if (statement.windowClass != std::string_view("WC_FRAME")) return true;
  uint32_t flags = 0;
  if (reader.Take(",") && !reader.Bits(flags, 32, "the frame's creation flags")) return false;
  // Set for a FRAME even when no flags are given, so that it gets its frame data in the generated
  // C and refuses CTLDATA.
  item.frameFlags = FrameFlags(item.style.value, flags);
  return true;
}

// Picks the reader by keyword and lets the extras follow only if the statement itself was read.
// CONTROL and ICON are handled apart because their operands differ from the pattern that kControls
// describes.
bool ReadItem(Reader& reader, DialogItem& item) {
  const Token& next = reader.Tokens().Peek();
  if (Reader::IsKeyword(next, "CONTROL")) return ReadControl(reader, item) && ReadControlExtras(reader, item);
  if (Reader::IsKeyword(next, "ICON")) return ReadIcon(reader, item) && ReadControlExtras(reader, item);
  for (const ControlStatement& statement : kControls)
    if (Reader::IsKeyword(next, statement.keyword))
      return ReadControlStatement(reader, statement, item) && ReadControlExtras(reader, item);
  // An invalid token carries its own message as its text, so that is reported as it is.
  if (next.kind == TokenKind::Invalid) return reader.Fail(next, next.text);
  if (next.kind == TokenKind::Word) return reader.Fail(next, "unknown keyword " + next.text + ", expected a control or END");
  return reader.Fail(next, "expected a control or END, found " + Reader::Describe(next));
}

// DIALOG "title", id, x, y, cx, cy [, style [, flags]] [PRESPARAMS ...]
// [BEGIN controls END]. Without a style the dialog has a dialog border.
bool ReadDialog(Reader& reader, Dialog& dialog) {
  reader.Tokens().Next();
  if (!reader.Text(dialog.title, "the dialog's title") || !reader.Expect(",", "the dialog's title") ||
      !reader.Id(dialog.id, "the dialog's id") || !reader.Expect(",", "the dialog's id") ||
      !ReadPlace(reader, "the dialog's", dialog.x, dialog.y, dialog.cx, dialog.cy))
    return false;
  // The number has to agree with the name set on the next line: it is not stored in the style, but
  // FrameFlags derives FCF_DLGBORDER from it.
  uint32_t style = 0x0080, flags = 0;
  dialog.style.names = "FS_DLGBORDER";
  if (reader.Take(",")) {
    if (!reader.Bits(style, 32, "the dialog's style")) return false;
    // A given style replaces the default entirely, name included: 0x0800 leaves a sizing border
    // and no dialog border.
    dialog.style = {"", style};
    if (reader.Take(",") && !reader.Bits(flags, 32, "the dialog's frame flags")) return false;
  }
  dialog.frameFlags = FrameFlags(style, flags);
  while (reader.AtKeyword("PRESPARAMS"))
    if (!ReadPresParam(reader, dialog.presParams)) return false;
  // The block is optional. Without one the dialog has no controls, and the token is left for the
  // template, which looks for its own end.
  if (!reader.AtKeyword("BEGIN") && !reader.AtPunct("{")) return true;
  Position begin;
  if (!reader.BlockBegin(begin, "the dialog")) return false;
  for (bool ended = false;;) {
    // The end is looked for before each control, so an empty block is accepted.
    if (!reader.BlockEnds(begin, ended)) return false;
    if (ended) return true;
    // The item is filled in place. The reference holds because nothing else is added to the vector
    // until ReadItem returns.
    DialogItem& item = dialog.items.emplace_back();
    if (!ReadItem(reader, item)) return false;
  }
}

}  // namespace

// Two blocks are nested here: the template's own, opened by this function, and the dialog's, which
// ReadDialog opens and closes. The template's id goes to resourceId, apart from the id in the
// DIALOG statement.
bool ReadDialogTemplate(Reader& reader, uint32_t& resourceId, Dialog& dialog) {
  reader.Tokens().Next();
  if (!reader.Id(resourceId, "the dialog template's id")) return false;
  reader.SkipLoadOptions();
  Position begin;
  if (!reader.BlockBegin(begin, "the dialog template's id")) return false;
  const Token& next = reader.Tokens().Peek();
  if (!Reader::IsKeyword(next, "DIALOG")) {
    if (next.kind == TokenKind::Invalid) return reader.Fail(next, next.text);
    return reader.Fail(next, "expected DIALOG in the dialog template, found " + Reader::Describe(next));
  }
  if (!ReadDialog(reader, dialog)) return false;
  bool ended = false;
  if (!reader.BlockEnds(begin, ended)) return false;
  // The template holds exactly one dialog, so a second DIALOG is reported here too.
  if (!ended) return reader.Fail(reader.Tokens().Peek(), "expected END after the dialog, found " + Reader::Describe(reader.Tokens().Peek()));
  return true;
}
