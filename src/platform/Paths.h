#pragma once
// Where the module's fixed Windows paths live on this system.
//
// The module names its files as it always has (c:\Mivo\ini\Glimra\Conf.ini). MapPath turns such a
// name into a native path under the install root: $MIVO_ROOT when set, else ~/.local/share/Mivo.
// Components are matched against what exists without regard to case, as the original file system
// did, so c:\Mivo\TEMP and C:\mivo\temp are one folder. Native paths pass through unchanged.

#include <string>
#include <string_view>

namespace plat {

// The install root, without a trailing slash.
std::string InstallRoot();

// Maps a module path (c:\Mivo\... in any case, with either slash) to a native path. Other drive paths
// and relative paths only get their backslashes turned into slashes; native paths stay as they are.
std::string MapPath(std::string_view path);

// True when the mapped path exists (file or folder).
bool PathExists(std::string_view path);
bool FileExists(std::string_view path);
bool DirectoryExists(std::string_view path);

// Creates every missing folder of the chain by absolute path, never changing the current directory.
// Stops at the first level that cannot be created and returns false; true when the whole chain exists.
bool CreateFolderChain(std::string_view path);

}  // namespace plat
