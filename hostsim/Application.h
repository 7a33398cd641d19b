#pragma once
// The simulated host application: the object the module reaches through CoApplication.
//
// It holds the open documents (the last one opened or added is active), the clipboard of 'copy' and
// 'past', and the shared Host with the application-wide faults. Register() makes it, a new RGB colour
// and new save options creatable through the activation registry for as long as the returned value
// lives.

#include <memory>
#include <string>
#include <vector>

#include "Activation.h"
#include "Document.h"

namespace hostsim {

class Application : public Object {
 public:
  static std::shared_ptr<Application> Create();
  explicit Application(HostRef host) : Object(std::move(host)) {}
  ~Application() override;
  std::string ClassName() const override { return "Application"; }

  // A new empty document of one layer and one page area of the given size (points), made active.
  std::shared_ptr<Document> AddDocument(double width = 612, double height = 792);
  // Opens an AI text or SVG file (a native path or a module path) as a new active document; throws on
  // failure and then adds no document.
  std::shared_ptr<Document> OpenDocument(const std::string& path);
  // The same without throwing: null, and `reason` says what is wrong with the file (without its name).
  std::shared_ptr<Document> TryOpenDocument(const std::string& path, std::string& reason);
  std::shared_ptr<Document> ActiveDocument() const { return documents_.empty() ? nullptr : documents_.back(); }
  const std::vector<std::shared_ptr<Document>>& Documents() const { return documents_; }
  void Activate(const Document& doc);
  void Forget(const Document& doc);  // called by Document::Close

  std::vector<PageItemRef> clipboard;
  int redrawCount = 0;

  class Registration {
   public:
    explicit Registration(const std::shared_ptr<Application>& app);

   private:
    plat::ScopedClassRegistration app_, color_, options_;
  };
  static std::unique_ptr<Registration> Register(const std::shared_ptr<Application>& app) {
    return std::make_unique<Registration>(app);
  }

 protected:
  const std::vector<MemberDef>& Members() const override;

 private:
  std::vector<std::shared_ptr<Document>> documents_;  // activation order, active last
};

// The save options of 'SVAS'.
class SaveOptions : public Object {
 public:
  explicit SaveOptions(HostRef host) : Object(std::move(host)) {}
  std::string ClassName() const override { return "SaveOptions"; }
  int32_t compatibility = 17;

 protected:
  const std::vector<MemberDef>& Members() const override;
};

}  // namespace hostsim
