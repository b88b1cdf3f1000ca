#include <testing/elfexports.h>

#include <cxxabi.h>
#include <elf.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace testing_support {
namespace {

std::string Demangle(const char* name) {
  int status = 0;
  char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  if (status != 0 || plain == nullptr) return name;
  std::string result(plain);
  std::free(plain);
  return result;
}

template <typename T>
bool ReadAt(const std::vector<char>& image, size_t offset, T& out) {
  if (offset > image.size() || image.size() - offset < sizeof(T)) return false;
  std::memcpy(&out, image.data() + offset, sizeof(T));
  return true;
}

}  // namespace

std::set<std::string> ExportedFunctions(const std::string& libraryPath) {
  // Read in one piece: a library with debug information is tens of
  // megabytes, too many to take character by character.
  std::ifstream file(libraryPath, std::ios::binary | std::ios::ate);
  std::streamoff size = file ? std::streamoff(file.tellg()) : 0;
  std::vector<char> image(size > 0 ? size_t(size) : 0);
  file.seekg(0);
  if (!file.read(image.data(), std::streamsize(image.size()))) image.clear();
  std::set<std::string> names;

  Elf64_Ehdr header;
  if (!ReadAt(image, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64)
    return names;

  std::vector<Elf64_Shdr> sections(header.e_shnum);
  for (size_t i = 0; i < sections.size(); ++i)
    if (!ReadAt(image, header.e_shoff + i * sizeof(Elf64_Shdr), sections[i])) return {};

  for (const Elf64_Shdr& symtab : sections) {
    if (symtab.sh_type != SHT_DYNSYM || symtab.sh_link >= sections.size()) continue;
    const Elf64_Shdr& strtab = sections[symtab.sh_link];
    for (size_t off = 0; off + sizeof(Elf64_Sym) <= symtab.sh_size; off += sizeof(Elf64_Sym)) {
      Elf64_Sym sym;
      if (!ReadAt(image, symtab.sh_offset + off, sym)) break;
      unsigned bind = ELF64_ST_BIND(sym.st_info);
      bool global = bind == STB_GLOBAL || bind == STB_WEAK;
      bool visible = ELF64_ST_VISIBILITY(sym.st_other) == STV_DEFAULT;
      if (ELF64_ST_TYPE(sym.st_info) != STT_FUNC || !global || !visible ||
          sym.st_shndx == SHN_UNDEF || sym.st_name >= strtab.sh_size ||
          strtab.sh_offset + strtab.sh_size > image.size())
        continue;
      names.insert(Demangle(image.data() + strtab.sh_offset + sym.st_name));
    }
  }
  return names;
}

std::string OrdinalTableMismatches(const std::string& libraryPath, const std::vector<OrdinalRow>& table) {
  std::set<std::string> exported = ExportedFunctions(libraryPath);
  if (exported.empty()) return "cannot read " + libraryPath + "\n";
  std::string out;
  std::set<int> ordinals;
  std::set<std::string> listed;
  for (const OrdinalRow& row : table) {
    if (!ordinals.insert(row.ordinal).second) out += "ordinal twice: " + std::to_string(row.ordinal) + "\n";
    if (!listed.insert(row.operation).second) out += "listed twice: " + row.operation + "\n";
    if (!exported.contains(row.operation)) out += "not exported: " + row.operation + "\n";
  }
  for (const std::string& name : exported)
    if (!listed.contains(name)) out += "exported without an ordinal: " + name + "\n";
  return out;
}

}  // namespace testing_support
