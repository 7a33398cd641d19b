#pragma once
// Layers and documents of the simulated host.

#include <memory>
#include <string>
#include <vector>

#include "PageItems.h"

namespace hostsim {

class Application;

class Layer : public Object, public ItemContainer {
 public:
  Layer(HostRef host, Document* document, std::string layerName)
      : Object(std::move(host)), name(std::move(layerName)), document_(document) {}
  std::string ClassName() const override { return "Layer"; }
  Document* OwnerDocument() const override { return document_; }

  std::string name;
  bool visible = true;

  // Test and reader conveniences: new items on top of this layer.
  std::shared_ptr<PathItem> AddPath(const std::vector<PathPointData>& points, bool closed);
  std::shared_ptr<GroupItem> AddGroup();
  std::shared_ptr<CompoundPathItem> AddCompoundPath();
  std::shared_ptr<OtherItem> AddOther(int32_t kind, const Rect& frame);

  void Detach();  // the document closed

 protected:
  const std::vector<MemberDef>& Members() const override;

 private:
  Document* document_;
};

class Document : public Object {
 public:
  Document(HostRef host, Application* app, double width, double height);
  ~Document() override;
  std::string ClassName() const override { return "Document"; }

  Application* App() const { return app_; }
  const std::vector<std::shared_ptr<Layer>>& Layers() const { return layers_; }
  std::shared_ptr<Layer> AddLayer(std::string name);
  // Takes a layer out; its items stop answering. A document keeps at least one layer.
  void RemoveLayer(const Layer& layer);
  const std::shared_ptr<Layer>& CurrentLayer() const { return layers_[currentLayer_]; }
  void SetCurrentLayer(const Layer& layer);

  // The selected items: a selected item stands for everything inside it; document order, bottom first.
  std::vector<PageItemRef> Selection() const;
  void DeselectAll();
  // Every item at every depth, document order.
  std::vector<PageItemRef> AllItems() const;

  std::string fullName;  // the file it was opened from or saved to; empty when never saved
  std::vector<Rect> pageAreas;
  int32_t activePageArea = 0;
  Pt viewCentre;

  // Writes the document as the AI text subset (the module's reader reads it back). Throws on failure.
  void SaveAs(const std::string& path, int32_t compatibility);
  // Closes without saving: every item stops answering and the application forgets the document.
  void Close();

  void Detach() { app_ = nullptr; }

 protected:
  const std::vector<MemberDef>& Members() const override;

 private:
  Application* app_;
  std::vector<std::shared_ptr<Layer>> layers_;
  std::size_t currentLayer_ = 0;
};

}  // namespace hostsim
