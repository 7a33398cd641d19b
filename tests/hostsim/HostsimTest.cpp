/*
 * Drives the simulated host mostly as a script would, by getting, putting and invoking members on
 * a Variant, then checks the answers against the C++ objects behind it. A test usually builds
 * items directly on the current layer, changes them through one route and reads them through the
 * other, so both must see the same state. Refused calls are expected to surface as
 * AutomationError. Coordinates run upward, with positions given as left and top, and collections
 * are indexed from 1. The later tests send documents out as AI text and read them back, through
 * files or directly in memory.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "AIText.h"
#include "Application.h"
#include "TestSupport.h"

using namespace plat::literals;
using namespace hostsim;
using plat::AutomationError;

namespace {

// The members are initialised in the order they are declared, and both reg and doc need app, so
// app must stay first. Many expected numbers below rest on the 200 by 100 page made here, such as
// the page area, the view centre and the count of one open document.
class HostsimTest : public testing_support::InstallRootTest {
 protected:
  std::shared_ptr<Application> app = Application::Create();
  std::unique_ptr<Application::Registration> reg = Application::Register(app);
  std::shared_ptr<Document> doc = app->AddDocument(200, 100);
  Variant App() const { return Variant(app); }
  // Asks the document anew at each call, so it follows the current layer. Once a test has added a
  // layer through the Layers collection, this returns the new one and not the layer it started
  // with.
  std::shared_ptr<Layer> layer() const { return doc->CurrentLayer(); }
};

// (x, y) is the bottom left corner and the points run counter-clockwise with y upward. The top
// edge is y + s, so Square(10, 20, 30) has its Position at {10, 50}.
std::vector<PathPointData> Square(double x, double y, double s) {
  return {CornerPoint(x, y), CornerPoint(x + s, y), CornerPoint(x + s, y + s), CornerPoint(x, y + s)};
}

void ExpectNear(const std::vector<double>& got, const std::vector<double>& want, double tol = 1e-9) {
  // The size check has to be fatal because the loop indexes both lists by the length of the first.
  // It leaves this helper alone; the calling test goes on.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << "index " << i;
}

TEST_F(HostsimTest, MembersAnswerByCodeAndByNameWithoutRegardToCase) {
  const Variant d = App().Get("aiAD"_id);
  // The code, the lower-case name and the first entry of the collection must all lead to one and
  // the same object, not to equal copies.
  EXPECT_TRUE(plat::SameObject(d, App().Get("activedocument")));
  EXPECT_TRUE(plat::SameObject(d, App().Get("docu"_id).Item(1)));
  // With a count of 1, index 1 is valid and both neighbours, 0 and 2, must throw.
  EXPECT_EQ(App().Get("docu"_id).Get("cnte"_id).ToInt(), 1);
  EXPECT_THROW(App().Get("docu"_id).Item(0), AutomationError);
  EXPECT_THROW(App().Get("docu"_id).Item(2), AutomationError);
  EXPECT_THROW(App().Get("NoSuchMember"), AutomationError);
  EXPECT_THROW(d.Put("aiFS"_id, "x"), AutomationError);  // read-only

  // d still holds the document after the close, so two answers are told apart: the application
  // reports an empty active document without failing, while the old handle throws.
  doc->Close();
  EXPECT_TRUE(App().Get("aiAD"_id).IsEmpty());
  EXPECT_THROW(d.Get("sele"_id), AutomationError);  // a closed document answers nothing
}

TEST_F(HostsimTest, PositionIsTheTopLeftCornerAndBoundsStayRightAfterRotate) {
  auto path = layer()->AddPath(Square(10, 20, 30), true);
  const Variant item(path);
  ExpectNear(item.Get("Position").ToNumbers(2), {10, 50});
  EXPECT_DOUBLE_EQ(item.Get("Width").ToDouble(), 30);
  EXPECT_DOUBLE_EQ(item.Get("Height").ToDouble(), 30);

  // Left goes from 10 to 100 and top from 50 to 80, a shift of (90, 30). The first anchor
  // therefore moves from (10, 20) to (100, 50).
  item.Put("Position", Variant::Numbers({100, 80}));
  ExpectNear(item.Get("Position").ToNumbers(2), {100, 80});
  EXPECT_EQ(path->points[0].anchor, (Pt{100, 50}));

  // A square turned by 45 degrees about its centre: its bounds are those of the diamond.
  item.Invoke("Rotate", 45.0, true, false, false, false, 6);
  // Half the diagonal of a square of side 30, about 21.21. The moved square has its centre at
  // (115, 65), so the turned one starts at left 93.79, has its top at 86.21 and is about 42.43
  // wide.
  const double half = 15 * std::sqrt(2.0);
  ExpectNear(item.Get("Position").ToNumbers(2), {115 - half, 65 + half}, 1e-9);
  EXPECT_NEAR(item.Get("Width").ToDouble(), 2 * half, 1e-9);
  // The last argument chooses what the item turns about. The value 6 gave the centre above, and 1
  // must be refused rather than quietly treated as the centre.
  EXPECT_THROW(item.Invoke("Rotate", 10.0, true, false, false, false, 1), AutomationError);

  // A circle's bounds are those of the curve, not of its handles.
  const Variant circle = Variant(layer()).Get("caPA"_id).Invoke("scOV"_id, 100.0, 0.0, 50.0, 50.0, false, true);
  // The ellipse call takes top before left: 100 is the top and 0 the left, which Position gives
  // back in the opposite order.
  ExpectNear(circle.Get("Position").ToNumbers(2), {0, 100}, 1e-9);
  EXPECT_NEAR(circle.Get("Width").ToDouble(), 50, 1e-9);
  // The outline is made of cubic curves that come close to a circle without being one, hence the
  // wider tolerance on the circumference of about 157.08.
  EXPECT_NEAR(circle.Get("Length").ToDouble(), 50 * 3.14159265358979, 0.05);
}

TEST_F(HostsimTest, FactoriesMakeRectanglesEllipsesAndStars) {
  const Variant items = Variant(layer()).Get("caPA"_id);
  // The arguments are top 90, left 10, width 40 and height 20. That gives Position {10, 90} and a
  // perimeter of 2 * (40 + 20) = 120.
  const Variant rect = items.Invoke("scRC"_id, 90.0, 10.0, 40.0, 20.0, false);
  EXPECT_EQ(rect.Get("PageItemType").ToInt(), kPathItem);
  EXPECT_TRUE(rect.Get("Closed").ToBool());
  EXPECT_EQ(rect.Get("PathPoints").Get("Count").ToInt(), 4);
  ExpectNear(rect.Get("Position").ToNumbers(2), {10, 90});
  EXPECT_DOUBLE_EQ(rect.Get("Height").ToDouble(), 20);
  EXPECT_DOUBLE_EQ(rect.Get("Length").ToDouble(), 120);

  // Centre (50, 50), outer radius 10, inner radius 7 and five tips. Tips and notches alternate,
  // which makes ten points: the first lies at 50 + 10 = 60 in height and the second 7 from the
  // centre.
  const Variant star = items.Invoke("scST"_id, 50.0, 50.0, 10.0, 7.0, 5, false);
  const Variant pts = star.Get("PathPoints");
  ASSERT_EQ(pts.Get("Count").ToInt(), 10);
  ExpectNear(pts.Item(1).Get("Anchor").ToNumbers(2), {50, 60});  // the first tip points up
  const auto inner = pts.Item(2).Get("Anchor").ToPoint();
  EXPECT_NEAR(std::hypot(inner[0] - 50, inner[1] - 50), 7, 1e-12);
  EXPECT_EQ(items.Get("Count").ToInt(), 2);
}

TEST_F(HostsimTest, SelectionFollowsSelectedAndDeleteRemovesTheItem) {
  auto a = layer()->AddPath(Square(0, 0, 1), true);
  auto g = layer()->AddGroup();
  auto inner = std::make_shared<PathItem>(app->GetHost());
  // The member has no points at all. Selection, order and counting must work for such an empty
  // path too.
  g->Add(inner);
  const Variant d = App().Get("aiAD"_id);
  EXPECT_TRUE(d.Get("sele"_id).IsEmpty());

  // The member is selected before the path below it, so the order checked next can come from the
  // document and not from the order of selecting.
  Variant(inner).Put("Selected", true);
  Variant(a).Put("Selected", true);
  auto sel = d.Get("sele"_id).ToArray();
  ASSERT_EQ(sel.size(), 2u);  // document order, bottom first
  EXPECT_TRUE(plat::SameObject(sel[0], Variant(a)));
  EXPECT_TRUE(plat::SameObject(sel[1], Variant(inner)));

  Variant(g).Put("Selected", true);  // a selected group stands for its members
  sel = d.Get("sele"_id).ToArray();
  ASSERT_EQ(sel.size(), 2u);
  // The member is still selected as well, yet the answer stays at two entries: the path and the
  // group, without the member listed a second time.
  EXPECT_TRUE(plat::SameObject(sel[1], Variant(g)));

  // The position counts from 1 at the bottom of the container, so deleting the path beneath moves
  // the group from 2 to 1.
  EXPECT_EQ(Variant(g).Get("ZOrderPosition").ToInt(), 2);
  Variant(a).Invoke("Delete");
  EXPECT_EQ(Variant(g).Get("ZOrderPosition").ToInt(), 1);
  // The shared pointer keeps the C++ object alive after Delete, but its members must no longer
  // answer.
  EXPECT_THROW(Variant(a).Get("Name"), AutomationError);
  EXPECT_EQ(d.Get("caAT"_id).Get("cnte"_id).ToInt(), 2);  // the group and its member
  EXPECT_EQ(d.Get("sele"_id).ToArray().size(), 1u);
}

TEST_F(HostsimTest, AnItemsViewHeldAcrossChangesAnswersWhatIsThereNow) {
  auto a = layer()->AddPath(Square(0, 0, 1), true);
  // This view covers the whole document and goes into groups, whereas the layer's view below lists
  // its direct children. Both are fetched once and kept through all the changes that follow.
  const Variant items = App().Get("aiAD"_id).Get("caAT"_id);
  const Variant layerItems = Variant(layer()).Get("PageItems");
  EXPECT_EQ(items.Get("cnte"_id).ToInt(), 1);
  auto g = layer()->AddGroup();
  g->Add(std::make_shared<PathItem>(app->GetHost()));
  // The path, the group and the group's member make three. The group comes before its own member,
  // so it is entry 2 and, once the path is deleted, entry 1.
  EXPECT_EQ(items.Get("cnte"_id).ToInt(), 3);
  EXPECT_TRUE(plat::SameObject(items.Item(2), Variant(g)));
  EXPECT_EQ(layerItems.Get("cnte"_id).ToInt(), 2);
  Variant(a).Invoke("Delete");
  EXPECT_EQ(items.Get("cnte"_id).ToInt(), 2);
  EXPECT_TRUE(plat::SameObject(items.Item(1), Variant(g)));
  // An item on another layer joins the same view: the group, its member and this path are three
  // again.
  doc->AddLayer("Top")->AddPath(Square(5, 5, 1), true);
  EXPECT_EQ(items.Get("cnte"_id).ToInt(), 3);
}

TEST_F(HostsimTest, DuplicateMakesAnIndependentCopy) {
  auto a = layer()->AddPath(Square(0, 0, 10), true);
  a->name = "orig";
  auto other = doc->AddLayer("Top");
  const Variant copy = Variant(a).Invoke("Duplicate", Variant(other));
  EXPECT_FALSE(plat::SameObject(copy, Variant(a)));
  EXPECT_EQ(copy.Get("Name").ToString(), "orig");
  // Moving the copy must leave the original at {0, 10}. If the two shared their points, both would
  // move.
  copy.Put("Position", Variant::Numbers({50, 50}));
  ExpectNear(Variant(a).Get("Position").ToNumbers(2), {0, 10});
  EXPECT_EQ(other->Items().size(), 1u);
  Variant(a).Invoke("Duplicate");  // in place, right above the original
  // In this list the layers run from the bottom, so index 0 is the layer of the original, while
  // the Layers collection of the document puts the topmost at Item(1).
  EXPECT_EQ(doc->Layers()[0]->Items().size(), 2u);
}

TEST_F(HostsimTest, ColoursAnswerOnlyTheirOwnComponents) {
  auto p = layer()->AddPath(Square(0, 0, 1), true);
  p->style.fill = ColorValue::CMYK(10, 20, 30, 40);
  const Variant item(p);
  const Variant fill = item.Get("FillColor");
  EXPECT_DOUBLE_EQ(fill.Get("Magenta").ToDouble(), 20);
  EXPECT_THROW(fill.Get("Red"), AutomationError);

  const Variant rgb(plat::CreateObject(plat::kClassRGBColor));
  // The codes are four characters long, so the blank at the end is part of this one. One component
  // is given as an integer and the next as a double; both number types must be accepted.
  rgb.Put("RED "_id, 255);
  rgb.Put("GREN"_id, 128.0);
  // The colour put here replaces the CMYK one as a whole, its kind included. Afterwards Green
  // answers 128 and Cyan, which was valid before, throws.
  item.Put("FillColor", rgb);
  item.Put("filled", true);
  EXPECT_DOUBLE_EQ(item.Get("FillColor").Get("Green").ToDouble(), 128);
  EXPECT_THROW(item.Get("FillColor").Get("Cyan"), AutomationError);
  EXPECT_THROW(Variant(std::make_shared<ColorObject>(app->GetHost(), ColorValue::Gray(50))).Get("Blue"),
               AutomationError);
}

TEST_F(HostsimTest, FaultsHitTheNamedMemberOnOneObjectOrEverywhere) {
  auto a = layer()->AddPath(Square(0, 0, 1), true);
  auto b = layer()->AddPath(Square(5, 5, 1), true);
  // A fault set on an item concerns that item alone, and its name is matched without regard to
  // case: set as Name, it strikes the call for name.
  a->FailNext("Name");
  EXPECT_THROW(Variant(a).Get("name"), AutomationError);
  EXPECT_NO_THROW(Variant(a).Get("Name"));  // only the next call
  EXPECT_NO_THROW(Variant(b).Get("Name"));

  // Set on the host, the fault reaches objects made later, such as the point object fetched on the
  // next line. Other members of the same point keep working.
  app->GetHost()->Faults().FailAlways("Anchor");
  EXPECT_THROW(Variant(b).Get("PathPoints").Item(1).Get("Anchor"), AutomationError);
  EXPECT_NO_THROW(Variant(b).Get("PathPoints").Item(1).Get("LeftDirection"));
  app->GetHost()->Faults().Clear();

  app->FailAlways("*");  // the application stops answering
  EXPECT_THROW(App().Get("aiAD"_id), AutomationError);
  EXPECT_THROW(App().Get("REFR"_id), AutomationError);
  // A call that fails is still counted, and a call made by code is counted under the member's full
  // name.
  EXPECT_EQ(app->CallCount("ActiveDocument"), 1);
}

TEST_F(HostsimTest, TheNthCallFailsWhateverItsMember) {
  auto a = layer()->AddPath(Square(0, 0, 1), true);
  const auto host = app->GetHost();
  // The counter belongs to the host and runs on from whatever was called before, so the test
  // compares differences and not absolute values.
  const uint64_t before = host->CallsMade();
  // Counting starts with the next call, whatever object it goes to: reading Name is 1, writing it
  // is 2 and reading PathPoints is 3, which fails.
  host->FailCall(3);
  EXPECT_NO_THROW(Variant(a).Get("Name"));
  EXPECT_NO_THROW(Variant(a).Put("Name", "x"));
  EXPECT_THROW(Variant(a).Get("PathPoints"), AutomationError);
  EXPECT_EQ(host->FailedCallMember(), "PathPoints");
  EXPECT_NO_THROW(Variant(a).Get("PathPoints"));  // only that one call
  // Two good calls, the failed one and its repetition make four, so a failure uses up a number
  // too.
  EXPECT_EQ(host->CallsMade(), before + 4);
  host->FailCall(1);
  // Zero takes back the fault armed on the line before; otherwise the next call would throw.
  host->FailCall(0);
  EXPECT_NO_THROW(App().Get("aiAD"_id));
}

TEST_F(HostsimTest, PageAreasViewsLayersAndRedraw) {
  const Variant d = App().Get("aiAD"_id);
  const Variant areas = d.Get("dIm1"_id);
  EXPECT_EQ(areas.Get("gEo2"_id).ToInt(), 0);
  // The index read from the document starts at 0 while Item starts at 1, hence the + 1. The area
  // is left, top, right, bottom, so the 200 by 100 page gives {0, 100, 200, 0}.
  ExpectNear(areas.Item(areas.Get("gEo2"_id).ToInt() + 1).Get("bAl1"_id).ToNumbers(4), {0, 100, 200, 0});
  ExpectNear(d.Get("caDV"_id).Item(1).Get("aiCT"_id).ToNumbers(2), {100, 50});
  EXPECT_TRUE(plat::SameObject(d.Get("aiCL"_id), Variant(layer())));
  App().Invoke("REFR"_id);
  EXPECT_EQ(app->redrawCount, 1);
}

TEST_F(HostsimTest, LayersAreAddedOnTopAndDeletedWithWhatIsOnThem) {
  const Variant d = App().Get("aiAD"_id);
  const Variant layers = d.Get("Layers");
  auto a = layer()->AddPath(Square(0, 0, 1), true);
  const Variant added = layers.Invoke("Add");
  EXPECT_EQ(layers.Get("Count").ToInt(), 2);
  EXPECT_TRUE(plat::SameObject(layers.Item(1), added));  // the topmost first
  EXPECT_TRUE(plat::SameObject(d.Get("aiCL"_id), added));
  // The layer just added has become the current one, so the group and the path land on it and not
  // on the first layer.
  auto group = doc->CurrentLayer()->AddGroup();
  auto inGroup = doc->CurrentLayer()->AddPath(Square(2, 2, 1), true);
  // Adding an item that already sits on the layer moves it into the group. Its Layer must still be
  // found, by looking past the group it is now in.
  group->Add(inGroup);
  EXPECT_TRUE(plat::SameObject(Variant(inGroup).Get("Layer"), added));
  EXPECT_TRUE(plat::SameObject(Variant(a).Get("Layer"), layers.Item(2)));

  added.Invoke("Delete");
  EXPECT_EQ(layers.Get("Count").ToInt(), 1);
  // Deleting the layer reaches down through the group. Both objects are still held here, so they
  // exist but are marked dead.
  EXPECT_TRUE(inGroup->Dead() && group->Dead());
  EXPECT_EQ(doc->CurrentLayer(), layer());
  EXPECT_EQ(doc->AllItems(), std::vector<PageItemRef>{a});
  EXPECT_THROW(layers.Item(1).Invoke("Delete"), AutomationError);  // the last layer stays
}

TEST_F(HostsimTest, AContainerKeepsItsOrderThroughManyDeletions) {
  std::vector<std::shared_ptr<PathItem>> items;
  for (int i = 0; i < 8; ++i) items.push_back(layer()->AddPath(Square(i, 0, 1), true));
  // Takes one from the bottom, one from the middle, the top one, and then one that lay beside an
  // earlier gap. Items 1, 2, 5 and 6 remain in that order, which makes item 5 the third.
  for (int i : {0, 3, 7, 4}) Variant(items[static_cast<std::size_t>(i)]).Invoke("Delete");
  EXPECT_EQ(layer()->Items(), (std::vector<PageItemRef>{items[1], items[2], items[5], items[6]}));
  EXPECT_EQ(Variant(items[5]).Get("ZOrderPosition").ToInt(), 3);
  const Variant copy = Variant(items[2]).Invoke("Duplicate");
  // The copy goes right above its original: 1, 2, copy, 5, 6, so it has index 2.
  EXPECT_EQ(layer()->Items()[2], copy.ToObject());
  Variant(items[1]).Invoke("Delete");
  // The item is already in this layer, so adding it moves it: 2, copy, 5, 6 becomes copy, 5, 6, 2.
  // The count of 4 at the end shows that it was not entered twice.
  layer()->Add(items[2]);  // to the top
  EXPECT_EQ(layer()->Items(), (std::vector<PageItemRef>{std::dynamic_pointer_cast<PageItem>(copy.ToObject()), items[5],
                                                        items[6], items[2]}));
  EXPECT_EQ(Variant(layer()).Get("PageItems").Get("cnte"_id).ToInt(), 4);
}

TEST_F(HostsimTest, PlacesAPictureFromAFile) {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::red);
  const std::string file = root.Path("pic.png");
  ASSERT_TRUE(image.save(QString::fromStdString(file)));
  // Set away from the page centre, so the Position checked below shows that the picture's top left
  // corner is put at the view centre.
  doc->viewCentre = {10, 90};
  const Variant item = App().Get("aiAD"_id).Get("caGP"_id).Invoke("EmFc"_id, file);
  EXPECT_EQ(item.Get("PageItemType").ToInt(), kRasterItem);
  ExpectNear(item.Get("Position").ToNumbers(2), {10, 90});
  EXPECT_DOUBLE_EQ(item.Get("Width").ToDouble(), 40);
  EXPECT_THROW(App().Get("aiAD"_id).Get("caGP"_id).Invoke("EmFc"_id, root.Path("missing.png")), AutomationError);

  // The picture is embedded: a later change of the file leaves the placed item as it was.
  auto placed = std::dynamic_pointer_cast<OtherItem>(item.ToObject());
  ASSERT_TRUE(placed && placed->picture);
  // A copy of the bytes, not another handle on them; comparing the picture with itself would prove
  // nothing.
  const std::string before = *placed->picture;
  image.fill(Qt::blue);
  ASSERT_TRUE(image.save(QString::fromStdString(file)));
  EXPECT_EQ(*placed->picture, before);
  EXPECT_EQ(*std::dynamic_pointer_cast<OtherItem>(placed->Clone())->picture, before);
}

TEST_F(HostsimTest, AnAddedPathTakesThePointsItIsGiven) {
  const Variant path = App().Get("aiAD"_id).Get("aiCL"_id).Get("caPA"_id).Invoke("Add");
  // Fetched while the path has no points. Points added through it must reach the path, and once
  // the path is deleted it must refuse to add more.
  const Variant points = path.Get("PathPoints");
  // The handles lie one unit to either side of the anchor, so the three values can be told apart:
  // the last point has its anchor at x = 5, left at 4 and right at 6.
  for (auto [x, y] : {std::pair{0.0, 0.0}, std::pair{10.0, 0.0}, std::pair{5.0, 8.0}}) {
    const Variant p = points.Invoke("Add");
    p.Put("Anchor", Variant::Numbers({x, y}));
    p.Put("LeftDirection", Variant::Numbers({x - 1, y}));
    p.Put("RightDirection", Variant::Numbers({x + 1, y}));
  }
  path.Put("Closed", true);
  auto item = std::dynamic_pointer_cast<PathItem>(path.ToObject());
  ASSERT_TRUE(item);
  EXPECT_EQ(item->Parent(), layer().get());
  ASSERT_EQ(item->points.size(), 3u);
  EXPECT_EQ(item->points[2].anchor.x, 5);
  EXPECT_EQ(item->points[2].left.x, 4);
  EXPECT_EQ(item->points[2].right.x, 6);
  EXPECT_TRUE(item->closed);
  item->DeleteItem();
  EXPECT_THROW(points.Invoke("Add"), AutomationError);
}

TEST_F(HostsimTest, CopyPasteIntoANewDocumentSaveCloseAndOpenAgain) {
  auto path = layer()->AddPath({{{0, 0}, {0, 0}, {10, 0}, kSmoothPoint, 0}, CornerPoint(20, 20), CornerPoint(0, 20)}, true);
  path->name = "tri (1)";
  path->evenodd = true;
  // A lone u opens a group when it stands as an operator in the AI text. Here it is part of a name
  // and must come back as such, with the 2 after it.
  path->style.fill = ColorValue::Spot("Gold u 2", 50);
  path->style.stroke = ColorValue::CMYK(0, 100, 0, 0);
  path->selected = true;
  auto g = layer()->AddGroup();
  g->selected = true;
  auto c = std::make_shared<CompoundPathItem>(app->GetHost());
  g->Add(c);
  // This first member has no points and is dropped on saving, so the compound path returns with
  // one member instead of two.
  c->Add(std::make_shared<PathItem>(app->GetHost()));
  auto member = std::make_shared<PathItem>(app->GetHost());
  member->points = Square(30, 30, 5);
  member->style.filled = false;
  c->Add(member);
  auto text = std::make_shared<OtherItem>(app->GetHost(), kTextFrameItem, Rect{50, 60, 70, 40});
  g->Add(text);
  layer()->AddPath(Square(90, 90, 1), true);  // not selected: not copied

  const Variant d = App().Get("aiAD"_id);
  d.Invoke("copy"_id);
  // The new document becomes the active one, and the paste must go there although the copy was
  // taken from the first document.
  const Variant copy = App().Get("docu"_id).Invoke("docu"_id, 1, 100, 100, 1, 1, 1, 1);
  EXPECT_TRUE(plat::SameObject(App().Get("aiAD"_id), copy));
  copy.Invoke("past"_id);
  // The pasted items are selected on arrival. They are the path and the group; the group brings
  // its members along without their being listed.
  EXPECT_EQ(copy.Get("sele"_id).ToArray().size(), 2u);
  const Variant options(plat::CreateObject(plat::kClassSaveOptions));
  options.Put("pICp"_id, 8);
  const std::string file = root.Path("copy.ai");
  copy.Invoke("SVAS"_id, file, options);
  EXPECT_EQ(copy.Get("aiFS"_id).ToString(), file);
  copy.Invoke("clos"_id, 2);
  // Closing the active copy hands the role back to the document that was open before it.
  EXPECT_TRUE(plat::SameObject(App().Get("aiAD"_id), d));

  const Variant opened = App().Invoke("AiCO"_id, file, 1, Variant());
  auto od = std::dynamic_pointer_cast<Document>(opened.ToObject());
  ASSERT_TRUE(od);
  const auto& items = od->CurrentLayer()->Items();
  ASSERT_EQ(items.size(), 2u);
  auto p = std::dynamic_pointer_cast<PathItem>(items[0]);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->name, "tri 1");  // parentheses cannot travel in the file
  EXPECT_TRUE(p->closed);
  EXPECT_TRUE(p->evenodd);
  ASSERT_EQ(p->points.size(), 3u);
  EXPECT_EQ(p->points[0].right, (Pt{10, 0}));
  EXPECT_EQ(p->points[0].pointType, kSmoothPoint);
  EXPECT_EQ(p->style.fill.kind, ColorKind::Spot);
  EXPECT_EQ(p->style.fill.name, "Gold u 2");
  EXPECT_NEAR(p->style.stroke.c[1], 100, 1e-9);
  auto og = std::dynamic_pointer_cast<GroupItem>(items[1]);
  ASSERT_TRUE(og);
  ASSERT_EQ(og->Items().size(), 2u);
  auto oc = std::dynamic_pointer_cast<CompoundPathItem>(og->Items()[0]);
  ASSERT_TRUE(oc);
  ASSERT_EQ(oc->Items().size(), 1u);  // the empty member path is not written
  EXPECT_FALSE(oc->Items()[0]->style.filled);
  EXPECT_EQ(og->Items()[1]->Kind(), kTextFrameItem);
  EXPECT_DOUBLE_EQ(og->Items()[1]->Bounds().top, 60);
}

// Names and picture files with characters the AI text cannot hold lose them on the way out, and the
// file then reads back as it was written.
TEST_F(HostsimTest, NamesTheAITextCannotHoldReadBackAsWritten) {
  // The zero byte is appended as a character because a string built from a literal ends at the
  // first zero. With the control character and the parentheses dropped, the name reads back as ab.
  layer()->AddPath(Square(0, 0, 1), true)->name = std::string("a\x01(b)") + '\0';
  // The explicit length keeps the leading zero byte. Nothing of this file name can be written, so
  // it covers a name that ends up with no characters left.
  layer()->AddOther(kRasterItem, Rect{0, 10, 10, 0})->file = std::string("\0\x02", 2);
  layer()->AddOther(kRasterItem, Rect{0, 10, 10, 0})->file = "pic\x07.png";
  const std::string once = WriteAIText(*doc, 8);
  auto again = app->AddDocument();
  ASSERT_EQ(ReadAIText(once, *again), "");
  // The first writing may lose characters, but the second must lose nothing more: what was read
  // writes out as exactly the same text.
  EXPECT_EQ(WriteAIText(*again, 8), once);
  EXPECT_EQ(again->CurrentLayer()->Items()[0]->name, "ab");
}

TEST_F(HostsimTest, OpeningABrokenFileFailsAndAddsNoDocument) {
  // The cases cover an empty file, a missing header, structures left open or wrongly nested, and a
  // line drawn before any start point.
  const std::string cases[] = {
      "",
      "no header\n0 0 m\n",
      "%!PS-Adobe-3.0\n0 0 m\n10 10 L\n",      // a path never finished
      "%!PS-Adobe-3.0\nu\n0 0 m\n1 1 L\nF\n",  // a group never closed
      "%!PS-Adobe-3.0\n*u\nu\nU\n*U\n",         // a group inside a compound path
      "%!PS-Adobe-3.0\n10 L\n",
  };
  for (const std::string& text : cases) {
    root.WriteFile("bad.ai", text);
    EXPECT_THROW(App().Invoke("AiCO"_id, root.Path("bad.ai")), AutomationError) << text;
    // Checked after each case, so a document left over from a failed opening is reported with the
    // text that caused it.
    EXPECT_EQ(app->Documents().size(), 1u);
  }
}

}  // namespace
