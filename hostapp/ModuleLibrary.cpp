/*
 * Loads a shared library, looks up its export and calls it through a plain function pointer.
 * Loading drops the previous library first, and unloading clears away the windows before the code
 * behind them is unmapped.
 */
#include "ModuleLibrary.h"

#include <dlfcn.h>

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <stdexcept>
#include <vector>

namespace hostapp {

bool ModuleLibrary::Load(const std::string& path) {
  Unload();
  path_ = path;
  error_.clear();
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();
    const std::string reason = why ? why : "unknown reason";
    // The loader's text names the file in most cases; say it once.
    error_ = "The module library cannot be loaded: " + (reason.find(path) == std::string::npos ? path + ": " : "") + reason;
    return false;
  }
  dlerror();
  void* symbol = dlsym(handle_, kModuleExport);
  if (!symbol) {
    error_ = "The module library " + path + " has no export " + kModuleExport + ".";
    dlclose(handle_);
    handle_ = nullptr;
    return false;
  }
  export_ = reinterpret_cast<Export>(symbol);
  return true;
}

void ModuleLibrary::Call(int32_t command, int32_t param) {
  // error_ still holds the reason of a failed Load, so a call made after one reports that reason.
  if (!export_) throw std::logic_error(error_.empty() ? "the module library is not loaded" : error_);
  export_(command, param);
}

void ModuleLibrary::Unload(const QWidget* keep) {
  if (!handle_) return;
  if (qApp) {
    // Closing a window may delete it or others; a QPointer then turns null where a plain pointer
    // would dangle.
    auto moduleWindows = [keep] {
      std::vector<QPointer<QWidget>> out;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w != keep && !w->parentWidget()) out.emplace_back(w);
      return out;
    };
    for (const auto& w : moduleWindows())
      if (w && w->isVisible()) w->close();
    QApplication::processEvents();
    // The list is built again because closing and the events after it may have freed windows or
    // opened new ones. Deleting a null pointer does nothing.
    for (const auto& w : moduleWindows()) delete w.data();
    QApplication::processEvents();
  }
  export_ = nullptr;
  dlclose(handle_);
  handle_ = nullptr;
}

std::string ModuleLibrary::DefaultPath() {
#ifdef MIVO_MODULE_LIBRARY
  return MIVO_MODULE_LIBRARY;
#else
  const QString dir = qApp ? QCoreApplication::applicationDirPath() : QStringLiteral(".");
  return (dir + QStringLiteral("/MivoAICS51_Glimra.so")).toStdString();
#endif
}

}  // namespace hostapp
