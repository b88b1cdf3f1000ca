#pragma once
// What a script defines, in the order it defines it: the resources as the
// window system's structures will hold them.
#include "imagefile.h"
#include "lexer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Bits that pmrc adds of its own accord are written by name, so that the
// header decides their values; those the script gave are numbers.
struct Flags {
  std::string names;  // "WS_TABSTOP | WS_VISIBLE", or empty
  uint32_t value = 0;
};

struct PresParam {
  uint32_t id = 0;
  uint32_t rgb = 0;
  std::optional<std::string> text;  // a font or another text value; else rgb
};

// A preregistered class by its header name (WC_BUTTON) or by its number
// (0xFFFF0003, what the header's name expands to), or a registered class by
// its name.
struct WindowClass {
  std::string symbol;
  uint32_t number = 0;
  std::string name;
};

struct DialogItem {
  WindowClass windowClass;
  uint32_t id = 0;
  std::string text;
  Flags style;
  int32_t x = 0, y = 0, cx = 0, cy = 0;
  std::vector<PresParam> presParams;
  std::optional<std::vector<uint8_t>> ctlData;
  std::optional<Flags> frameFlags;  // a FRAME's creation flags, given as its FRAMECDATA
};

struct Dialog {
  std::string title;
  Flags style;
  Flags frameFlags;
  uint32_t id = 0;
  int32_t x = 0, y = 0, cx = 0, cy = 0;
  std::vector<PresParam> presParams;
  std::vector<DialogItem> items;
};

struct MenuItem {
  std::optional<std::string> text;  // none for a separator
  uint32_t id = 0;
  Flags style;
  uint32_t attributes = 0;
  std::optional<std::vector<MenuItem>> submenu;
};

struct Accel {
  Flags fs;
  uint32_t key = 0;
  uint32_t cmd = 0;
};

enum class ResourceKind { Dialog, Menu, AccelTable, String, Message, Pointer, Icon, Bitmap };

// One resource: its kind, id, where it was defined, and its place in the
// list of its kind.
struct ResourceEntry {
  ResourceKind kind;
  uint32_t id;
  Position where;
  size_t index;
};

struct Script {
  std::vector<ResourceEntry> entries;
  std::vector<Dialog> dialogs;
  std::vector<std::vector<MenuItem>> menus;
  std::vector<std::vector<Accel>> accelTables;
  std::vector<std::string> texts;  // strings and messages
  std::vector<ImageFile> images;   // pointers, icons and bitmaps
};
