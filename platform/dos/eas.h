#pragma once
// Extended attributes of host files: the Linux extended attributes in the
// "user." namespace, read and written in FEA2LIST and GEA2LIST form. EA names
// are matched without regard to case; values are stored byte for byte.
#include <platform/dos.h>

#include <string>

namespace dos {

// Size of the FEA2LIST that would hold all the attributes of path (4 when it
// has none).
APIRET EaListSize(const std::string& path, uint32_t& cbList);
// Fills eaop.fpFEA2List with the attributes eaop.fpGEA2List names.
APIRET QueryEas(const std::string& path, EAOP2& eaop);
// Writes the attributes of list; a value of length 0 removes one.
APIRET SetEas(const std::string& path, const FEA2LIST& list, ULONG& oError);
// Copies every attribute from one file to another.
APIRET CopyEas(const std::string& from, const std::string& to);

}  // namespace dos
