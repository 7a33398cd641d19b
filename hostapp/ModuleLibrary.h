#pragma once
// The module library as the host-side plug-in sees it: a shared library loaded at run time whose one
// export, Mivo_Glimra(Command, Param), opens the module's windows. The module reaches the simulated
// host through the process's class activation, where the runner has registered it for CoApplication.

#include <cstdint>
#include <string>

class QWidget;

namespace hostapp {

inline constexpr const char* kModuleExport = "Mivo_Glimra";
inline constexpr int32_t kCommandMainWindow = 19;
inline constexpr int32_t kCommandAboutBox = 50;

class ModuleLibrary {
 public:
  using Export = void (*)(int32_t command, int32_t param);

  ModuleLibrary() = default;
  ~ModuleLibrary() { Unload(); }
  ModuleLibrary(const ModuleLibrary&) = delete;
  ModuleLibrary& operator=(const ModuleLibrary&) = delete;

  // Loads the library and finds its export. False with Error() set when either is missing; a library
  // without the export is unloaded again.
  bool Load(const std::string& path);
  bool Loaded() const { return export_ != nullptr; }
  const std::string& Error() const { return error_; }
  const std::string& Path() const { return path_; }

  // Calls the export; whatever it throws reaches the caller. Throws std::logic_error when not loaded.
  void Call(int32_t command, int32_t param = 0);

  // Closes every window the module left open (all parentless windows but `keep`), so that they save
  // their settings, frees them while their code is still mapped, and then unloads the library.
  void Unload(const QWidget* keep = nullptr);

  // Where the build put the module: next to the runner's executable when the build named no place.
  static std::string DefaultPath();

 private:
  void* handle_ = nullptr;
  Export export_ = nullptr;
  std::string path_;
  std::string error_;
};

}  // namespace hostapp
