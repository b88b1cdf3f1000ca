/*
 * Turns a script's resources into C source text, working through the entries in the order the
 * script holds them. The kind of an entry picks the vector its index points into and the method
 * that writes its data. Those methods append finished declarations to one shared output string,
 * and the helpers among them hand back the C expression that refers to what they declared. Since C
 * wants a name declared before it is used, nested data goes out before the structure that points
 * at it, and the registration table comes last.
 */
#include "cwriter.h"

#include <cstdio>

namespace {

// Zero comes out as a plain 0 and anything else with eight digits and UL: 0x80 gives 0x00000080UL.
// That is twelve characters and the NUL, so the buffer of 16 holds it.
std::string Hex(uint32_t value) {
  if (value == 0) return "0";
  char text[16];
  std::snprintf(text, sizeof text, "0x%08XUL", value);
  return text;
}

// A C string literal of the bytes, each byte outside printable ASCII as an
// octal escape of three digits (so a digit after it is never taken in).
std::string Quoted(const std::string& text) {
  // The quote and the backslash are printable too, so they have to be tested before the printable
  // range or they would go out unescaped.
  std::string out = "\"";
  for (char c : text) {
    // Unsigned, because a char may be signed: byte 0xE4 must print as \344 and not as a
    // sign-extended number of many digits that would overrun the escape buffer.
    unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '?') {
      out += "\\?";  // never part of a trigraph
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%03o", byte);
      out += escape;
    }
  }
  return out + "\"";
}

// Ids are unique within a kind.
const char* VariableName(ResourceKind kind) {
  // The entry's id is appended to this word, so dialog 100 becomes dialog100. Two kinds sharing a
  // word could clash when they share an id. The return after the switch serves a value that is no
  // enumerator.
  switch (kind) {
    case ResourceKind::Dialog: return "dialog";
    case ResourceKind::Menu: return "menu";
    case ResourceKind::AccelTable: return "accelerators";
    case ResourceKind::String: return "string";
    case ResourceKind::Message: return "message";
    case ResourceKind::Pointer: return "pointer";
    case ResourceKind::Icon: return "icon";
    case ResourceKind::Bitmap: return "bitmap";
  }
  return "resource";
}

// Joins the symbolic names with the script's own bits, leaving out whichever part is empty:
// SS_TEXT with 0 gives SS_TEXT, with 0x8000 it gives SS_TEXT | 0x00008000UL, and no names with 0
// gives 0. The names are left for the C compiler to resolve.
std::string FlagsText(const Flags& flags) {
  if (flags.names.empty()) return Hex(flags.value);
  return flags.value ? flags.names + " | " + Hex(flags.value) : flags.names;
}

// The class comes in one of three forms, tried in this order: a symbol written as it stands, a
// number cast to a string pointer, or a name in quotes. A symbol or a number therefore wins over
// the name.
std::string ClassText(const WindowClass& c) {
  if (!c.symbol.empty()) return c.symbol;
  if (c.number) return "(PCSZ)" + Hex(c.number);
  return Quoted(c.name);
}

// Holds the text being built for one script. The methods share out_, so the order in which they
// are called is the order of the declarations in the result.
class Writer {
 public:
  explicit Writer(const Script& script) : script_(script) {}

  std::string Write(const std::string& source) {
    out_ = "/* The resources of " + source + ", compiled by pmrc. */\n";
    out_ += "#define INCL_WIN\n#define INCL_GPI\n#include <os2.h>\n";
    // Collected beside out_, because the table refers to variables that are still being written
    // while the loop runs.
    std::string registry;
    for (const ResourceEntry& entry : script_.entries) {
      // The base name for everything the entry needs. Helpers add suffixes such as _items or
      // _keys, which keeps the names of different entries apart.
      std::string name = std::string(VariableName(entry.kind)) + std::to_string(entry.id);
      std::string type;
      switch (entry.kind) {
        case ResourceKind::Dialog:
          type = "RT_DIALOG";
          WriteDialog(name, script_.dialogs[entry.index]);
          break;
        case ResourceKind::Menu:
          type = "RT_MENU";
          WriteMenu(name, script_.menus[entry.index]);
          break;
        case ResourceKind::AccelTable:
          type = "RT_ACCELTABLE";
          WriteAccelTable(name, script_.accelTables[entry.index]);
          break;
        case ResourceKind::String:
        case ResourceKind::Message:
          type = entry.kind == ResourceKind::String ? "RT_STRING" : "RT_MESSAGE";
          out_ += "\nstatic const char " + name + "[] = " + Quoted(script_.texts[entry.index]) + ";\n";
          break;
        case ResourceKind::Pointer:
        case ResourceKind::Icon:
          type = entry.kind == ResourceKind::Pointer ? "RT_POINTER" : "RT_ICON";
          WritePointer(name, script_.images[entry.index]);
          break;
        case ResourceKind::Bitmap:
          type = "RT_BITMAP";
          WriteBitmap(name, script_.images[entry.index]);
          break;
      }
      // Texts are arrays: their name is the address already.
      bool array = entry.kind == ResourceKind::String || entry.kind == ResourceKind::Message;
      registry += "    {" + type + ", " + std::to_string(entry.id) + ", " + (array ? "" : "&") + name + "},\n";
    }
    // A script without entries gets no table and no constructor, as C has no empty initialiser
    // list for an array of unstated size.
    if (registry.empty()) return out_;
    out_ += "\nstatic const RESOURCE resources[] = {\n" + registry + "};\n";
    // Declared apart from its definition because GCC does not take an attribute after the
    // parameter list of a function being defined.
    out_ +=
        "\nstatic void RegisterResources(void) __attribute__((constructor));\n"
        "static void RegisterResources(void) {\n"
        "  WinRegisterResources(NULLHANDLE, resources, sizeof resources / sizeof resources[0]);\n"
        "}\n";
    return out_;
  }

 private:
  // A list of presentation parameters ending with id 0, or "0" for none.
  std::string PresParams(const std::string& name, const std::vector<PresParam>& params) {
    // The caller puts the answer straight into an initialiser, so no parameters means a null
    // pointer and no array is written. Otherwise the array is appended to out_ at once, and the
    // caller must not be halfway through a declaration of its own.
    if (params.empty()) return "0";
    out_ += "static const DLGPRESPARAM " + name + "[] = {";
    for (const PresParam& p : params)
      out_ += "{" + std::to_string(p.id) + ", " + Hex(p.rgb) + ", " + (p.text ? Quoted(*p.text) : "0") + "}, ";
    out_ += "{0, 0, 0}};\n";
    return name;
  }

  // The control's data as it lies in memory, aligned for the structure the
  // control reads it as.
  std::string CtlData(const std::string& name, const DialogItem& item) {
    // Frame flags come first: they become a FRAMECDATA carrying the item's id, and the raw bytes
    // are not looked at. The reader refuses CTLDATA on an item that has frame flags, so nothing is
    // lost by this order.
    if (item.frameFlags) {
      out_ += "static const FRAMECDATA " + name + " = {sizeof(FRAMECDATA), " + FlagsText(*item.frameFlags) +
              ", NULLHANDLE, " + std::to_string(item.id) + "};\n";
      return "(PVOID)&" + name;
    }
    if (!item.ctlData) return "0";
    out_ += "static const unsigned char " + name + "[] __attribute__((aligned(8))) = {";
    // Bytes are written as decimal numbers: 0x01, 0x00, 0x41 becomes 1, 0, 65.
    for (size_t i = 0; i < item.ctlData->size(); ++i) out_ += (i ? ", " : "") + std::to_string((*item.ctlData)[i]);
    out_ += "};\n";
    return "(PVOID)" + name;
  }

  // Item rows gather in a local string while the parameter and data arrays they name go straight
  // to out_. Appending the rows directly would put those arrays in the middle of the item table.
  void WriteDialog(const std::string& name, const Dialog& d) {
    out_ += "\n";
    std::string items;
    for (size_t i = 0; i < d.items.size(); ++i) {
      const DialogItem& item = d.items[i];
      // The item's position, not its id, makes the name unique, so items sharing an id do not
      // clash: the third item of dialog100 uses dialog100_2_params and dialog100_2_data.
      std::string prefix = name + "_" + std::to_string(i);
      std::string params = PresParams(prefix + "_params", item.presParams);
      std::string data = CtlData(prefix + "_data", item);
      items += "    {" + ClassText(item.windowClass) + ", " + std::to_string(item.id) + ", " + Quoted(item.text) + ", " +
               FlagsText(item.style) + ", " + std::to_string(item.x) + ", " + std::to_string(item.y) + ", " +
               std::to_string(item.cx) + ", " + std::to_string(item.cy) + ", " + params + ", " + data + "},\n";
    }
    // Without items the pointer is 0 and the count written below is 0 as well.
    std::string itemArray = "0";
    if (!d.items.empty()) {
      itemArray = name + "_items";
      out_ += "static const DLGITEM " + itemArray + "[] = {\n" + items + "};\n";
    }
    std::string params = PresParams(name + "_params", d.presParams);
    out_ += "static const DLGTEMPLATE " + name + " = {" + Quoted(d.title) + ", " + FlagsText(d.style) + ", " +
            FlagsText(d.frameFlags) + ", " + std::to_string(d.id) + ", " + std::to_string(d.x) + ", " +
            std::to_string(d.y) + ", " + std::to_string(d.cx) + ", " + std::to_string(d.cy) + ", " + params + ", " +
            std::to_string(d.items.size()) + ", " + itemArray + "};\n";
  }

  // The pull-downs first, so that each is declared before the item that
  // points at it.
  void WriteMenu(const std::string& name, const std::vector<MenuItem>& items) {
    // One expression for each item, 0 where it has no pull-down, kept in step with items by index.
    std::vector<std::string> submenus(items.size(), "0");
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].submenu) {
        submenus[i] = name + "_" + std::to_string(i);
        // The recursion declares the whole pull-down under the bare name, menu1_0 for the first
        // item of menu1 and menu1_0_2 for a pull-down of that one's third item. The & is put on
        // afterwards, as it belongs to the reference and not to the declaration.
        WriteMenu(submenus[i], *items[i].submenu);
        submenus[i] = "&" + submenus[i];
      }
    out_ += "\n";
    std::string itemArray = "0";
    if (!items.empty()) {
      itemArray = name + "_items";
      out_ += "static const MENUITEMDATA " + itemArray + "[] = {\n";
      for (size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        // A missing text becomes a null pointer, which is distinct from an empty text, written as
        // "".
        out_ += "    {" + (item.text ? Quoted(*item.text) : "0") + ", " + std::to_string(item.id) + ", " +
                FlagsText(item.style) + ", " + Hex(item.attributes) + ", " + submenus[i] + "},\n";
      }
      out_ += "};\n";
    }
    out_ += "static const MENUDATA " + name + " = {" + std::to_string(items.size()) + ", " + itemArray + "};\n";
  }

  // The image's pixels as an array NAME_pixels; answers its name.
  std::string WritePixels(const std::string& name, const ImageFile& image) {
    out_ += "\nstatic const uint32_t " + name + "_pixels[] = {";
    for (size_t i = 0; i < image.pixels.size(); ++i) {
      char pixel[16];
      std::snprintf(pixel, sizeof pixel, "0x%08X,", image.pixels[i]);
      // A new line starts before pixels 0, 8, 16 and so on. The comma after the last pixel is
      // allowed in an initialiser.
      out_ += (i % 8 ? " " : "\n    ") + std::string(pixel);
    }
    out_ += "\n};\n";
    return name + "_pixels";
  }

  // The pixel array has to be written before this declaration begins, since WritePixels appends to
  // the same out_. WriteBitmap keeps to the same order and leaves out the hotspot.
  void WritePointer(const std::string& name, const ImageFile& image) {
    std::string pixels = WritePixels(name, image);
    out_ += "static const POINTERDATA " + name + " = {" + std::to_string(image.cx) + ", " + std::to_string(image.cy) +
            ", " + std::to_string(image.xHotspot) + ", " + std::to_string(image.yHotspot) + ", " + pixels + "};\n";
  }

  void WriteBitmap(const std::string& name, const ImageFile& image) {
    std::string pixels = WritePixels(name, image);
    out_ += "static const BITMAPDATA " + name + " = {" + std::to_string(image.cx) + ", " + std::to_string(image.cy) +
            ", " + pixels + "};\n";
  }

  // The count and the key array are separate members of the table, so a table without keys is
  // written as {0, 0} with no array at all.
  void WriteAccelTable(const std::string& name, const std::vector<Accel>& keys) {
    out_ += "\n";
    std::string keyArray = "0";
    if (!keys.empty()) {
      keyArray = name + "_keys";
      out_ += "static const ACCEL " + keyArray + "[] = {\n";
      for (const Accel& a : keys)
        out_ += "    {" + FlagsText(a.fs) + ", " + std::to_string(a.key) + ", " + std::to_string(a.cmd) + "},\n";
      out_ += "};\n";
    }
    out_ += "static const ACCELTABLE " + name + " = {" + std::to_string(keys.size()) + ", " + keyArray + "};\n";
  }

  // A reference, not a copy: the script must outlive the Writer, which WriteC ensures by using it
  // within a single expression.
  const Script& script_;
  std::string out_;
};

}  // namespace

std::string WriteC(const Script& script, const std::string& source) { return Writer(script).Write(source); }
