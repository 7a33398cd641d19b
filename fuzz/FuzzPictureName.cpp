// Picture names come from the catalogue files, series packages and the user's folder names: however
// odd, a name the readers accept stays inside the picture folder, and the comparisons behave.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ColorPictures.h"
#include "GM2UserCatAddForm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  const std::string normal = NormalPictureName(name);
  if (NormalPictureName(normal) != normal || !SamePictureName(name, name)) std::abort();
  if (UserPicturePath(name) && !IsLibraryPictureName(name)) {
    // An accepted name has no component that climbs out of the folder.
    size_t start = 0;
    for (size_t i = 0; i <= normal.size(); ++i)
      if (i == normal.size() || normal[i] == '\\') {
        if (normal.compare(start, i - start, "..") == 0) std::abort();
        start = i + 1;
      }
  }
  // A folder the dialog lets the user create names pictures inside the folder.
  if (IsFolderNameValid(name) && !UserPicturePath(UserPictureName(name + "\\", "a.jpg"))) std::abort();
  const std::string upper = UpperCaseText(name);
  if (UpperCaseText(upper) != upper) std::abort();
  (void)HexToColor(name);
  return 0;
}
