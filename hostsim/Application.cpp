/*
 * Manages the open documents and offers the application to automation callers. A file is read into
 * a new document that joins the list only once reading has succeeded, so a failed open does not
 * change which document is active. The list order is the activation state: adding, opening and
 * activating put a document at the end. The member tables translate automation calls into the C++
 * methods, and Registration ties the creatable classes to their factories.
 */
#include "Application.h"

#include <algorithm>

#include "AIText.h"
#include "FileUtil.h"
#include "Paths.h"
#include "Svg.h"
#include "TextUtil.h"
#include "Views.h"

namespace hostsim {

using namespace plat::literals;

std::shared_ptr<Application> Application::Create() { return std::make_shared<Application>(std::make_shared<Host>()); }

Application::~Application() {
  // Documents were given a plain pointer to this application and may be held by others beyond its
  // life, so they are detached first.
  for (const auto& d : documents_) d->Detach();
}

std::shared_ptr<Document> Application::AddDocument(double width, double height) {
  documents_.push_back(std::make_shared<Document>(GetHost(), this, width, height));
  return documents_.back();
}

// The throwing form of TryOpenDocument; the message joins the path and the reason.
std::shared_ptr<Document> Application::OpenDocument(const std::string& path) {
  std::string reason;
  auto doc = TryOpenDocument(path, reason);
  if (!doc) throw plat::AutomationError("Open", path + ": " + reason);
  return doc;
}

std::shared_ptr<Document> Application::TryOpenDocument(const std::string& path, std::string& reason) {
  std::string bytes;
  if (!plat::ReadWholeFile(plat::MapPath(path), bytes)) {
    // The folder test comes first to give the more exact reason.
    reason = plat::DirectoryExists(path) ? "it is a folder"
             : plat::PathExists(path)    ? "it cannot be read"
                                         : "there is no such file";
    return nullptr;
  }
  auto doc = std::make_shared<Document>(GetHost(), this, 612, 792);
  // AI text starts with its PostScript comment; anything else that is no XML is no drawing we read.
  const bool aiText = bytes.rfind("%!", 0) == 0 || (path.size() >= 3 && plat::EqualNoCase(std::string_view(path).substr(path.size() - 3), ".ai"));
  // Content decides before the name: SVG text in a file called ".ai" is still read as SVG. The
  // ".ai" ending matters only for text that does not start with "%!", which ReadAIText then judges
  // itself.
  reason = LooksLikeSvg(bytes) ? ReadSvg(bytes, *doc) : aiText ? ReadAIText(bytes, *doc) : "not an SVG file";
  if (!reason.empty()) {
    // The document never entered the list, so detaching it and letting go is enough.
    doc->Detach();
    return nullptr;
  }
  doc->fullName = path;
  documents_.push_back(doc);
  return doc;
}

// Moves the document to the end of the list: with A, B, C open, activating A gives B, C, A. A
// document that is not in the list is ignored.
void Application::Activate(const Document& doc) {
  auto it = std::find_if(documents_.begin(), documents_.end(), [&](const auto& d) { return d.get() == &doc; });
  if (it == documents_.end()) return;
  // Holds a reference while the list has none, so the document survives the erase.
  auto keep = *it;
  documents_.erase(it);
  documents_.push_back(keep);
}

// If the active document goes, the one before it in the list becomes active. The list may own the
// last reference, so the caller must hold its own to use the document afterwards.
void Application::Forget(const Document& doc) {
  std::erase_if(documents_, [&](const auto& d) { return d.get() == &doc; });
}

namespace {

// A live view, not a snapshot: count and items come from the application at the time of the call,
// so an item's position changes when documents are activated. The shared pointer keeps the
// application alive as long as the view.
class DocumentsView : public Object {
 public:
  explicit DocumentsView(std::shared_ptr<Application> app) : Object(app->GetHost()), app_(std::move(app)) {}
  std::string ClassName() const override { return "Documents"; }

 protected:
  const std::vector<MemberDef>& Members() const override {
    using T = MemberTable<DocumentsView>;
    static const std::vector<MemberDef> members =
        T().Prop("Count", "cnte"_id,
                 [](DocumentsView& v, Args) { return Variant(static_cast<int32_t>(v.app_->Documents().size())); })
            .Prop("Item", plat::kDefaultMember,
                  [](DocumentsView& v, Args a) {
                    const auto& docs = v.app_->Documents();
                    return Variant(docs[ItemIndex(a, docs.size())]);
                  })
            // (colour space, width, height, ...): a new document, made active.
            .Method("Add", "docu"_id,
                    [](DocumentsView& v, Args a) {
                      // Argument 0, the colour space, is not used. A missing width or height falls
                      // back to 612 or 792.
                      const Variant w = OptArg(a, 1), h = OptArg(a, 2);
                      const double width = w.IsEmpty() ? 612 : w.ToDouble(), height = h.IsEmpty() ? 792 : h.ToDouble();
                      // Written as a negated test so that NaN is refused too.
                      if (!(width > 0 && height > 0)) throw plat::AutomationError("Add", "the page size must be positive");
                      return Variant(v.app_->AddDocument(width, height));
                    })
            .Build();
    return members;
  }

 private:
  std::shared_ptr<Application> app_;
};

// Needs an application owned by a shared pointer, as Create makes it; otherwise shared_from_this
// throws.
std::shared_ptr<Application> Self(Application& a) {
  return std::static_pointer_cast<Application>(a.shared_from_this());
}

}  // namespace

const std::vector<MemberDef>& Application::Members() const {
  using T = MemberTable<Application>;
  // Built once and shared by all instances, which is why the handlers get the object as a
  // parameter instead of capturing it.
  static const std::vector<MemberDef> members =
      T().Prop("ActiveDocument", "aiAD"_id,
               [](Application& a, Args) { return a.ActiveDocument() ? Variant(a.ActiveDocument()) : Variant(); })
          .Prop("Documents", "docu"_id, [](Application& a, Args) { return Variant(std::make_shared<DocumentsView>(Self(a))); })
          .Method("Open", "AiCO"_id,
                  [](Application& a, Args args) { return Variant(a.OpenDocument(Arg(args, 0, "Open").ToString())); })
          .Method("Redraw", "REFR"_id, [](Application& a, Args) {
            ++a.redrawCount;
            return Variant();
          })
          .Build();
  return members;
}

const std::vector<MemberDef>& SaveOptions::Members() const {
  using T = MemberTable<SaveOptions>;
  static const std::vector<MemberDef> members =
      T().Prop("Compatibility", "pICp"_id, [](SaveOptions& o, Args) { return Variant(o.compatibility); },
               [](SaveOptions& o, Args, const Variant& v) { o.compatibility = v.ToInt(); })
          .Build();
  return members;
}

// The first factory captures the application itself, so the registration keeps it alive; the other
// two capture only the host.
Application::Registration::Registration(const std::shared_ptr<Application>& app)
    : app_(plat::kClassApplication,
           [app](std::string_view iid) -> plat::ObjectRef {
             // An empty interface name is accepted; any other must match, ignoring case.
             if (!iid.empty() && !plat::EqualNoCase(iid, plat::kInterfaceApplication))
               throw plat::AutomationError("CreateObject", "no such interface");
             // The same object on every request, unlike the colour and save options, which are
             // made anew.
             return app;
           }),
      color_(plat::kClassRGBColor,
             [host = app->GetHost()](std::string_view) -> plat::ObjectRef {
               return std::make_shared<ColorObject>(host, ColorValue::RGB(0, 0, 0));
             }),
      options_(plat::kClassSaveOptions, [host = app->GetHost()](std::string_view) -> plat::ObjectRef {
        return std::make_shared<SaveOptions>(host);
      }) {}

}  // namespace hostsim
