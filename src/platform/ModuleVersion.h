#pragma once
// The version of a module file, whatever the file is.
//
// A Windows library carries its version in its version resource (read by PeFile). The module built
// here is an ELF shared object, which has no such resource: the build puts the project's version
// into a small section of its own, ".mivo_version" (the 8 bytes "MIVOVER1", then major, minor,
// release and build as 16-bit little-endian numbers), in every file that links this unit, and
// ReadFileVersion finds it there.

#include <optional>
#include <string>
#include <string_view>

#include "PeFile.h"

namespace plat {

inline constexpr char ElfVersionSection[] = ".mivo_version";

// The version the build embedded in this module's file.
PeVersion BuildVersion();

// The native path of the file that holds this code: the shared library when the module is one, the
// program otherwise. Empty when the system cannot tell.
std::string OwnModulePath();

// The file version of a PE file (its version resource) or an ELF file (its version section), at a
// module or native path. Nothing when the file is missing, is neither, or carries no version.
std::optional<PeVersion> ReadFileVersion(std::string_view path);

// The version section of an ELF image in memory (32- or 64-bit, little-endian); nothing when the
// image is damaged or has none. Every offset and size is checked against the bytes.
std::optional<PeVersion> ElfFileVersion(std::string_view bytes);

}  // namespace plat
