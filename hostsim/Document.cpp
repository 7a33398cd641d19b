/*
 * Builds and edits layers and documents, and answers script calls on them. Calls arrive through
 * member tables, whose entries unpack the arguments, call the C++ methods and wrap the results as
 * Variants. Collections such as layers and page areas are handed out as small view objects that
 * share ownership of their layer or document and look the data up there when asked. Layers point
 * back to their document with a raw pointer, so Detach has to clear it before the document goes
 * away. A document needs at least one layer, because CurrentLayer indexes the list without a
 * check.
 */
#include "Document.h"

#include <QBuffer>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "AIText.h"
#include "Application.h"
#include "FileUtil.h"
#include "Paths.h"
#include "Views.h"

namespace hostsim {

using namespace plat::literals;

// --- layer ----------------------------------------------------------------------------------------

std::shared_ptr<PathItem> Layer::AddPath(const std::vector<PathPointData>& points, bool closed) {
  auto path = std::make_shared<PathItem>(GetHost());
  path->points = points;
  path->closed = closed;
  Add(path);
  return path;
}

std::shared_ptr<GroupItem> Layer::AddGroup() {
  auto g = std::make_shared<GroupItem>(GetHost());
  Add(g);
  return g;
}

std::shared_ptr<CompoundPathItem> Layer::AddCompoundPath() {
  auto c = std::make_shared<CompoundPathItem>(GetHost());
  Add(c);
  return c;
}

std::shared_ptr<OtherItem> Layer::AddOther(int32_t kind, const Rect& frame) {
  auto o = std::make_shared<OtherItem>(GetHost(), kind, frame);
  Add(o);
  return o;
}

// Scripts may hold a layer longer than its document lives. The back pointer is raw and keeps
// nothing alive, so it is cleared here, and OwnerDocument then returns null instead of a stale
// address.
void Layer::Detach() {
  for (const auto& item : Items()) item->Kill();
  document_ = nullptr;
  MarkDead();
}

namespace {

// The layer's path items, with the factories that make new ones on top of the layer.
class LayerPathItems : public ItemsView {
 public:
  // Lists the layer's direct children; a path inside a group or compound path is not found here.
  // The lambda holds the layer by shared pointer, so the view can outlive the caller's own
  // reference.
  explicit LayerPathItems(const std::shared_ptr<Layer>& layer)
      : ItemsView(layer->GetHost(), layer,
                  [layer] {
                    std::vector<PageItemRef> paths;
                    for (const auto& i : layer->Items())
                      if (i->Kind() == kPathItem) paths.push_back(i);
                    return paths;
                  }),
        layer_(layer) {}
  std::string ClassName() const override { return "PathItems"; }

  // Common end of the shape factories: the outline arrives counter-clockwise and is added as a
  // closed path. Running the points backwards turns each incoming handle into the outgoing one, so
  // left and right are swapped too; without that, curved segments would bend the wrong way.
  static Variant Make(LayerPathItems& v, std::vector<PathPointData> points, bool reversed) {
    if (reversed) std::reverse(points.begin(), points.end());
    if (reversed)
      for (auto& p : points) std::swap(p.left, p.right);
    return Variant(v.layer_->AddPath(points, true));
  }
  static double Num(Args a, std::size_t i, const char* what) { return Arg(a, i, what).ToDouble(); }
  // An empty optional argument counts as false and is not passed to ToBool.
  static bool Flag(Args a, std::size_t i) {
    const Variant v = OptArg(a, i);
    return !v.IsEmpty() && v.ToBool();
  }

  std::shared_ptr<Layer> layer_;

 protected:
  const std::vector<MemberDef>& Members() const override;
};

// (top, left, width, height, reversed): counter-clockwise from the top-left corner.
Variant Rectangle(LayerPathItems& v, Args a) {
  // y grows upward, so the lower edge is top - h. With top 100, left 10, width 50 and height 20
  // the corners are (10,100), (10,80), (60,80) and (60,100).
  const double top = LayerPathItems::Num(a, 0, "Rectangle"), left = LayerPathItems::Num(a, 1, "Rectangle");
  const double w = LayerPathItems::Num(a, 2, "Rectangle"), h = LayerPathItems::Num(a, 3, "Rectangle");
  return LayerPathItems::Make(
      v, {CornerPoint(left, top), CornerPoint(left, top - h), CornerPoint(left + w, top - h), CornerPoint(left + w, top)},
      LayerPathItems::Flag(a, 4));
}

// (top, left, width, height, reversed, inscribed): four smooth points with the usual circle handles.
Variant Ellipse(LayerPathItems& v, Args a) {
  const double top = LayerPathItems::Num(a, 0, "Ellipse"), left = LayerPathItems::Num(a, 1, "Ellipse");
  const double w = LayerPathItems::Num(a, 2, "Ellipse"), h = LayerPathItems::Num(a, 3, "Ellipse");
  // With top 100, left 0, width 200 and height 100 the radii are 100 and 50 and the centre is
  // (100,50); the handles then reach about 55.2 sideways and 27.6 up or down from their anchors.
  const double rx = w / 2, ry = h / 2, cx = left + rx, cy = top - ry;
  constexpr double kappa = 0.5522847498307936;  // 4/3 (sqrt 2 - 1): handles of a quarter circle
  const double kx = rx * kappa, ky = ry * kappa;
  // Left, bottom, right, top: counter-clockwise with y upward. In each row the incoming handle
  // comes before the outgoing one, so the left point is entered from above and left downward.
  std::vector<PathPointData> pts = {
      {{cx - rx, cy}, {cx - rx, cy + ky}, {cx - rx, cy - ky}, kSmoothPoint, 0},
      {{cx, cy - ry}, {cx - kx, cy - ry}, {cx + kx, cy - ry}, kSmoothPoint, 0},
      {{cx + rx, cy}, {cx + rx, cy - ky}, {cx + rx, cy + ky}, kSmoothPoint, 0},
      {{cx, cy + ry}, {cx + kx, cy + ry}, {cx - kx, cy + ry}, kSmoothPoint, 0},
  };
  return LayerPathItems::Make(v, std::move(pts), LayerPathItems::Flag(a, 4));
}

// (centre x, centre y, radius, inner radius, points, reversed): the first tip points straight up.
Variant Star(LayerPathItems& v, Args a) {
  const double cx = LayerPathItems::Num(a, 0, "Star"), cy = LayerPathItems::Num(a, 1, "Star");
  const double r = LayerPathItems::Num(a, 2, "Star"), inner = LayerPathItems::Num(a, 3, "Star");
  const int32_t tips = Arg(a, 4, "Star").ToInt();
  // Checked before the loop, so the angle step never divides by zero and a path has at most 2000
  // points.
  if (tips < 2 || tips > 1000) throw plat::AutomationError("Star", "a star has 2 to 1000 points");
  std::vector<PathPointData> pts;
  // Tips and inner corners alternate, which takes two points per tip. Five tips give ten points 36
  // degrees apart: k = 0 lies at 90 degrees on the outer radius, k = 1 at 126 degrees on the inner
  // one.
  for (int32_t k = 0; k < 2 * tips; ++k) {
    const double angle = std::numbers::pi / 2 + k * std::numbers::pi / tips;
    const double radius = k % 2 == 0 ? r : inner;
    pts.push_back(CornerPoint(cx + radius * std::cos(angle), cy + radius * std::sin(angle)));
  }
  return LayerPathItems::Make(v, std::move(pts), LayerPathItems::Flag(a, 5));
}

const std::vector<MemberDef>& LayerPathItems::Members() const {
  using T = MemberTable<LayerPathItems>;
  // Starts from the general item members and adds the factories. The table is built once and
  // shared by all views of this class, so its functions capture nothing and get the view as an
  // argument.
  static const std::vector<MemberDef> members = T(ItemsMembers())
                                                    // A new path without points; the caller adds them.
                                                    .Method("Add", std::nullopt,
                                                            [](LayerPathItems& v, Args) {
                                                              return Variant(v.layer_->AddPath({}, false));
                                                            })
                                                    .Method("Rectangle", "scRC"_id, Rectangle)
                                                    .Method("Ellipse", "scOV"_id, Ellipse)
                                                    .Method("Star", "scST"_id, Star)
                                                    .Build();
  return members;
}

}  // namespace

const std::vector<MemberDef>& Layer::Members() const {
  using T = MemberTable<Layer>;
  static const std::vector<MemberDef> members =
      T().Prop("Name", std::nullopt, [](Layer& l, Args) { return Variant(l.name); },
               [](Layer& l, Args, const Variant& v) { l.name = v.ToString(); })
          .Prop("Visible", std::nullopt, [](Layer& l, Args) { return Variant(l.visible); },
                [](Layer& l, Args, const Variant& v) { l.visible = v.ToBool(); })
          .Method("Delete", std::nullopt,
                  [](Layer& l, Args) {
                    // RemoveLayer silently ignores an attempt to take out the last layer, so the
                    // check here is what gives the script an error. The document may hold the last
                    // reference to the layer, so l must not be used after RemoveLayer returns.
                    Document* doc = l.OwnerDocument();
                    if (!doc) throw plat::AutomationError("Delete", "the layer belongs to no document");
                    if (doc->Layers().size() < 2) throw plat::AutomationError("Delete", "a document keeps one layer");
                    doc->RemoveLayer(l);
                    return Variant();
                  })
          .Prop("PathItems", "caPA"_id,
                [](Layer& l, Args) {
                  // shared_from_this yields a pointer to the base Object, hence the cast. It needs
                  // a layer already owned by a shared pointer, as those made by AddLayer are.
                  return Variant(std::make_shared<LayerPathItems>(std::static_pointer_cast<Layer>(l.shared_from_this())));
                })
          .Prop("PageItems", std::nullopt,
                [](Layer& l, Args) {
                  // Direct children of any kind, while the document's PageItems also reaches into
                  // groups.
                  auto self = std::static_pointer_cast<Layer>(l.shared_from_this());
                  return Variant(std::make_shared<ItemsView>(l.GetHost(), self, [self] { return self->Items(); }));
                })
          .Build();
  return members;
}

// --- document -------------------------------------------------------------------------------------

Document::Document(HostRef host, Application* app, double width, double height) : Object(std::move(host)), app_(app) {
  // The first page area has its lower left corner at the origin: a page of 612 by 792 gives left
  // 0, top 792, right 612, bottom 0, with the view centre at (306, 396).
  pageAreas.push_back(Rect{0, height, width, 0});
  viewCentre = {width / 2, height / 2};
  // Gives CurrentLayer something to return from the start.
  AddLayer("Layer 1");
}

// Layers still held elsewhere lose their pointer to this document. After Close this detaches the
// same layers a second time, so Detach must stay repeatable.
Document::~Document() {
  for (const auto& l : layers_) l->Detach();
}

// Layers are stored bottom first, so the end of the list is the top. The new layer also becomes
// the current one, which moves the target of Paste and of placed pictures.
std::shared_ptr<Layer> Document::AddLayer(std::string name) {
  layers_.push_back(std::make_shared<Layer>(GetHost(), this, std::move(name)));
  ContainerChanged();
  currentLayer_ = layers_.size() - 1;
  return layers_.back();
}

// Does nothing when the layer is the last one or belongs to another document; callers that need an
// error must check first.
void Document::RemoveLayer(const Layer& layer) {
  if (layers_.size() < 2) return;
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    if (layers_[i].get() != &layer) continue;
    // The argument may refer to an object that the list alone owns. This copy keeps it alive past
    // the erase, so that Detach still has a layer to work on.
    const std::shared_ptr<Layer> keep = layers_[i];
    layers_.erase(layers_.begin() + static_cast<std::ptrdiff_t>(i));
    keep->Detach();
    // Keeps the index on the same layer when one below it goes: current 2, remove 0, gives 1. If
    // the current layer itself goes, the one below takes over; at index 0 the next one up slides
    // into its place.
    if (currentLayer_ >= i && currentLayer_ > 0) --currentLayer_;
    // Views of the document's items read them again.
    ContainerChanged();
    return;
  }
}

// A layer that is not in the list leaves the current one unchanged, without an error.
void Document::SetCurrentLayer(const Layer& layer) {
  for (std::size_t i = 0; i < layers_.size(); ++i)
    if (layers_[i].get() == &layer) currentLayer_ = i;
}

namespace {

// A selected container is reported whole and not entered, so a selected child inside it does not
// appear a second time and Copy does not clone it twice. Unselected containers are searched at any
// depth.
void CollectSelected(const ItemContainer& c, std::vector<PageItemRef>& out) {
  for (const auto& item : c.Items()) {
    if (item->selected)
      out.push_back(item);
    else if (auto* inner = dynamic_cast<const ItemContainer*>(item.get()))
      CollectSelected(*inner, out);
  }
}

// Unlike CollectSelected, this also enters selected containers. Otherwise a selected child hidden
// by its selected group would show up in the selection once the group's own flag is cleared.
void Deselect(const ItemContainer& c) {
  for (const auto& item : c.Items()) {
    item->selected = false;
    if (auto* inner = dynamic_cast<const ItemContainer*>(item.get())) Deselect(*inner);
  }
}

}  // namespace

std::vector<PageItemRef> Document::Selection() const {
  std::vector<PageItemRef> out;
  for (const auto& l : layers_) CollectSelected(*l, out);
  return out;
}

void Document::DeselectAll() {
  for (const auto& l : layers_) Deselect(*l);
}

std::vector<PageItemRef> Document::AllItems() const {
  std::vector<PageItemRef> out;
  for (const auto& l : layers_) CollectItems(*l, out);
  return out;
}

// The whole text is built before the file is written, and fullName changes after the write has
// succeeded, so a failed save keeps the old name. The name stored is the caller's path, not the
// mapped one.
void Document::SaveAs(const std::string& path, int32_t compatibility) {
  const std::string text = WriteAIText(*this, compatibility);
  if (!plat::WriteFileAtomic(plat::MapPath(path), text))
    throw plat::AutomationError("SaveAs", "cannot write " + path);
  fullName = path;
}

void Document::Close() {
  // Forget may drop the application's reference to this document. Without this extra one the
  // object could be destroyed inside its own method, before app_ is cleared.
  std::shared_ptr<Object> keep = shared_from_this();
  for (const auto& l : layers_) l->Detach();
  MarkDead();
  if (app_) app_->Forget(*this);
  app_ = nullptr;
}

namespace {

// With nothing selected the script gets an empty Variant rather than an array of length zero.
Variant SelectionValue(Document& d, Args) {
  const auto items = d.Selection();
  if (items.empty()) return Variant();
  VariantArray a;
  for (const auto& i : items) a.emplace_back(i);
  return Variant(std::move(a));
}

// The clipboard belongs to the application, so Copy and Paste cannot work on a document that has
// been closed or detached from it. The name passed in labels the error.
Application& AppOf(Document& d, const char* what) {
  if (!d.App()) throw plat::AutomationError(what, "the document belongs to no application");
  return *d.App();
}

Variant CopySelection(Document& d, Args) {
  Application& app = AppOf(d, "Copy");
  // The old content goes first, so copying with nothing selected leaves the clipboard empty.
  // Clones are stored so that later changes to the originals do not reach the clipboard.
  app.clipboard.clear();
  for (const auto& i : d.Selection()) app.clipboard.push_back(i->Clone());
  return Variant();
}

// Pastes in place on the current layer; the pasted items become the selection.
Variant Paste(Document& d, Args) {
  Application& app = AppOf(d, "Paste");
  d.DeselectAll();
  for (const auto& i : app.clipboard) {
    // Cloned once more, so the clipboard keeps its own items and can be pasted repeatedly. The old
    // selection was cleared before this loop, even if the clipboard is empty.
    PageItemRef copy = i->Clone();
    copy->selected = true;
    d.CurrentLayer()->Add(copy);
  }
  return Variant();
}

Variant SaveAsMember(Document& d, Args a) {
  const std::string path = Arg(a, 0, "SaveAs").ToString();
  // Used when the caller passes no options. An argument that is present but is not a SaveOptions
  // object is an error, raised before any file is written.
  int32_t compatibility = 17;
  const Variant options = OptArg(a, 1);
  if (!options.IsEmpty()) {
    auto* o = dynamic_cast<SaveOptions*>(options.ToObject().get());
    if (!o) throw plat::AutomationError("SaveAs", "type mismatch: not save options");
    compatibility = o->compatibility;
  }
  d.SaveAs(path, compatibility);
  return Variant();
}

// A picture placed from a file and embedded: the image's pixels as points, its top-left corner at the
// view centre.
Variant PlacePicture(Document& d, const std::string& path) {
  auto bytes = std::make_shared<std::string>();
  if (!plat::ReadWholeFile(plat::MapPath(path), *bytes))
    throw plat::AutomationError("CreateFromFile", "cannot read the picture " + path);
  // fromRawData does not copy, so bytes must stay alive and unchanged for as long as the buffer
  // and reader use it.
  QByteArray data = QByteArray::fromRawData(bytes->data(), static_cast<qsizetype>(bytes->size()));
  QBuffer buffer(&data);
  QImageReader reader(&buffer);
  const QSize size = reader.size();
  // QSize counts 0 by 0 as valid, so emptiness is tested as well. An unrecognised format gives an
  // invalid size and ends in the same error.
  if (!size.isValid() || size.isEmpty())
    throw plat::AutomationError("CreateFromFile", "cannot read the picture " + path);
  // One pixel becomes one point. A 300 by 200 picture with the view centre at (306, 396) gets left
  // 306, top 396, right 606, bottom 196.
  const Rect frame{d.viewCentre.x, d.viewCentre.y, d.viewCentre.x + size.width(), d.viewCentre.y - size.height()};
  auto item = d.CurrentLayer()->AddOther(kRasterItem, frame);
  item->file = path;
  // The item takes over the file's bytes as read, not decoded pixels. Moving the shared pointer
  // leaves the string where it is, so the reader's data remains valid until the function ends.
  item->picture = std::move(bytes);
  return Variant(item);
}

// The document's groups at any depth, taken from AllItems. Its CreateFromFile places a picture on
// the current layer and returns that raster item, not a group.
class GroupItemsView : public ItemsView {
 public:
  explicit GroupItemsView(const std::shared_ptr<Document>& doc)
      : ItemsView(doc->GetHost(), doc,
                  [doc] {
                    std::vector<PageItemRef> groups;
                    for (const auto& i : doc->AllItems())
                      if (i->Kind() == kGroupItem) groups.push_back(i);
                    return groups;
                  }),
        doc_(doc) {}
  std::string ClassName() const override { return "GroupItems"; }

 protected:
  const std::vector<MemberDef>& Members() const override {
    using T = MemberTable<GroupItemsView>;
    static const std::vector<MemberDef> members =
        T(ItemsMembers())
            .Method("CreateFromFile", "EmFc"_id,
                    [](GroupItemsView& v, Args a) { return PlacePicture(*v.doc_, Arg(a, 0, "CreateFromFile").ToString()); })
            .Build();
    return members;
  }

 private:
  std::shared_ptr<Document> doc_;
};

// One page area: 'bAl1' is [left, top, right, bottom].
class PageAreaView : public Object {
 public:
  PageAreaView(const std::shared_ptr<Document>& doc, std::size_t index)
      : Object(doc->GetHost()), doc_(doc), index_(index) {}
  std::string ClassName() const override { return "PageArea"; }
  // Looks the area up on each call instead of keeping a reference, which a change to the vector
  // could leave dangling. A closed document or an index past the end throws.
  Rect& Area() const {
    if (doc_->Dead() || index_ >= doc_->pageAreas.size()) throw plat::AutomationError("PageArea", "gone");
    return doc_->pageAreas[index_];
  }

 protected:
  const std::vector<MemberDef>& Members() const override {
    using T = MemberTable<PageAreaView>;
    static const std::vector<MemberDef> members =
        T().Prop("Rect", "bAl1"_id,
                 [](PageAreaView& v, Args) {
                   const Rect& r = v.Area();
                   return Variant::Numbers({r.left, r.top, r.right, r.bottom});
                 },
                 [](PageAreaView& v, Args, const Variant& value) {
                   const auto n = value.ToNumbers(4);
                   v.Area() = Rect{n[0], n[1], n[2], n[3]};
                 })
            .Build();
    return members;
  }

 private:
  std::shared_ptr<Document> doc_;
  std::size_t index_;
};

class PageAreasView : public Object {
 public:
  explicit PageAreasView(const std::shared_ptr<Document>& doc) : Object(doc->GetHost()), doc_(doc) {}
  std::string ClassName() const override { return "PageAreas"; }

 protected:
  const std::vector<MemberDef>& Members() const override {
    using T = MemberTable<PageAreasView>;
    static const std::vector<MemberDef> members =
        T().Prop("Count", "cnte"_id,
                 [](PageAreasView& v, Args) { return Variant(static_cast<int32_t>(v.doc_->pageAreas.size())); })
            .Prop("Item", plat::kDefaultMember,
                  [](PageAreasView& v, Args a) {
                    // Each call makes a new object that remembers just the document and the index,
                    // so two objects for the same item read and write the same area.
                    return Variant(std::make_shared<PageAreaView>(v.doc_, ItemIndex(a, v.doc_->pageAreas.size())));
                  })
            .Prop("ActiveIndex", "gEo2"_id, [](PageAreasView& v, Args) { return Variant(v.doc_->activePageArea); },
                  [](PageAreasView& v, Args, const Variant& value) { v.doc_->activePageArea = value.ToInt(); })
            .Build();
    return members;
  }

 private:
  std::shared_ptr<Document> doc_;
};

class ViewObject : public Object {
 public:
  explicit ViewObject(const std::shared_ptr<Document>& doc) : Object(doc->GetHost()), doc_(doc) {}
  std::string ClassName() const override { return "View"; }

 protected:
  const std::vector<MemberDef>& Members() const override {
    using T = MemberTable<ViewObject>;
    static const std::vector<MemberDef> members =
        T().Prop("CenterPoint", "aiCT"_id,
                 [](ViewObject& v, Args) { return Variant::Numbers({v.doc_->viewCentre.x, v.doc_->viewCentre.y}); },
                 [](ViewObject& v, Args, const Variant& value) {
                   // PlacePicture puts a picture's top-left corner at this point, so setting it
                   // decides where the next one lands.
                   const auto p = value.ToPoint();
                   v.doc_->viewCentre = {p[0], p[1]};
                 })
            .Build();
    return members;
  }

 private:
  std::shared_ptr<Document> doc_;
};

// A document has one view.
class ViewsView : public Object {
 public:
  explicit ViewsView(const std::shared_ptr<Document>& doc) : Object(doc->GetHost()), doc_(doc) {}
  std::string ClassName() const override { return "Views"; }

 protected:
  const std::vector<MemberDef>& Members() const override {
    using T = MemberTable<ViewsView>;
    static const std::vector<MemberDef> members =
        T().Prop("Count", "cnte"_id, [](ViewsView&, Args) { return Variant(1); })
            .Prop("Item", plat::kDefaultMember,
                  [](ViewsView& v, Args a) {
                    // Called for its check of the argument against a count of one; the index
                    // itself is not needed.
                    ItemIndex(a, 1);
                    return Variant(std::make_shared<ViewObject>(v.doc_));
                  })
            .Build();
    return members;
  }

 private:
  std::shared_ptr<Document> doc_;
};

// Gives the views shared ownership of the document. It works once a shared pointer owns the
// document, so not from the constructor.
std::shared_ptr<Document> Self(Document& d) { return std::static_pointer_cast<Document>(d.shared_from_this()); }

// The document's layers, the topmost as item 1; Add puts a new layer on top and makes it current.
class LayersView : public Object {
 public:
  explicit LayersView(const std::shared_ptr<Document>& doc) : Object(doc->GetHost()), doc_(doc) {}
  std::string ClassName() const override { return "Layers"; }

 protected:
  const std::vector<MemberDef>& Members() const override {
    using T = MemberTable<LayersView>;
    static const std::vector<MemberDef> members =
        T().Prop("Count", "cnte"_id,
                 [](LayersView& v, Args) { return Variant(static_cast<int32_t>(v.doc_->Layers().size())); })
            .Prop("Item", plat::kDefaultMember,
                  [](LayersView& v, Args a) {
                    const auto& layers = v.doc_->Layers();
                    // Scripts count from the top, the list from the bottom. With three layers,
                    // item 1 becomes index 0 and picks layers[2], the topmost; item 3 picks
                    // layers[0].
                    return Variant(layers[layers.size() - 1 - ItemIndex(a, layers.size())]);
                  })
            .Method("Add", std::nullopt,
                    [](LayersView& v, Args) {
                      // The number is the count before adding plus one: with two layers the new
                      // one is "Layer 3".
                      return Variant(v.doc_->AddLayer("Layer " + std::to_string(v.doc_->Layers().size() + 1)));
                    })
            .Build();
    return members;
  }

 private:
  std::shared_ptr<Document> doc_;
};

}  // namespace

const std::vector<MemberDef>& Document::Members() const {
  using T = MemberTable<Document>;
  static const std::vector<MemberDef> members =
      T().Prop("Selection", "sele"_id, SelectionValue)
          .Prop("FullName", "aiFS"_id, [](Document& d, Args) { return Variant(d.fullName); })
          .Method("Copy", "copy"_id, CopySelection)
          .Method("Paste", "past"_id, Paste)
          .Method("SaveAs", "SVAS"_id, SaveAsMember)
          .Method("Close", "clos"_id, [](Document& d, Args) { d.Close(); return Variant(); })
          .Prop("PageItems", "caAT"_id,
                [](Document& d, Args) {
                  // The lambda's shared pointer keeps the document object alive while a script
                  // holds the view, even after Close.
                  auto self = Self(d);
                  return Variant(std::make_shared<ItemsView>(d.GetHost(), self, [self] { return self->AllItems(); }));
                })
          .Prop("PageAreas", "dIm1"_id, [](Document& d, Args) { return Variant(std::make_shared<PageAreasView>(Self(d))); })
          .Prop("Views", "caDV"_id, [](Document& d, Args) { return Variant(std::make_shared<ViewsView>(Self(d))); })
          .Prop("Layers", std::nullopt,
                [](Document& d, Args) { return Variant(std::make_shared<LayersView>(Self(d))); })
          .Prop("ActiveLayer", "aiCL"_id, [](Document& d, Args) { return Variant(d.CurrentLayer()); },
                [](Document& d, Args, const Variant& v) {
                  // SetCurrentLayer would ignore a foreign layer silently, so it is refused here.
                  // A removed layer is refused too, since Detach cleared its owner, and so is an
                  // object that is not a layer.
                  auto* l = dynamic_cast<Layer*>(v.ToObject().get());
                  if (!l || l->OwnerDocument() != &d) throw plat::AutomationError("ActiveLayer", "not a layer of this document");
                  d.SetCurrentLayer(*l);
                })
          .Prop("GroupItems", "caGP"_id, [](Document& d, Args) { return Variant(std::make_shared<GroupItemsView>(Self(d))); })
          .Build();
  return members;
}

}  // namespace hostsim
