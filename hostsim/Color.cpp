/*
 * Presents one colour value as an automation object whose class name and properties follow its
 * kind. The kinds share the component array, so slot 0 is red, cyan, gray or tint depending on the
 * table in use. Both switches read the kind at the time of the call.
 */
#include "Color.h"

namespace hostsim {
namespace {

// The slot is a template argument, so one body serves all tables below without capturing anything.
template <int I>
Variant GetComponent(ColorObject& c, Args) {
  return c.Value().c[I];
}
template <int I>
void PutComponent(ColorObject& c, Args, const Variant& v) {
  // Stored as given, without scaling. Writer::Colour takes RGB components as 0 to 255 and the
  // others as percentages.
  c.MutableValue().c[I] = v.ToDouble();
}

}  // namespace

std::string ColorObject::ClassName() const {
  switch (value_.kind) {
    case ColorKind::None: return "NoColor";
    case ColorKind::RGB: return "RGBColor";
    case ColorKind::CMYK: return "CMYKColor";
    case ColorKind::Gray: return "GrayColor";
    case ColorKind::Spot: return "SpotColor";
    case ColorKind::Pattern: return "PatternColor";
  }
  return "Color";
}

const std::vector<MemberDef>& ColorObject::Members() const {
  using namespace plat::literals;
  using T = MemberTable<ColorObject>;
  // The function returns a reference, so even the empty table must be static. The first call
  // builds all the tables, whatever the kind.
  static const std::vector<MemberDef> none;
  static const std::vector<MemberDef> rgb = T()
      .Prop("Red", "RED "_id, GetComponent<0>, PutComponent<0>)
      .Prop("Green", "GREN"_id, GetComponent<1>, PutComponent<1>)
      .Prop("Blue", "BLUE"_id, GetComponent<2>, PutComponent<2>)
      .Build();
  static const std::vector<MemberDef> cmyk = T()
      .Prop("Cyan", std::nullopt, GetComponent<0>, PutComponent<0>)
      .Prop("Magenta", std::nullopt, GetComponent<1>, PutComponent<1>)
      .Prop("Yellow", std::nullopt, GetComponent<2>, PutComponent<2>)
      .Prop("Black", std::nullopt, GetComponent<3>, PutComponent<3>)
      .Build();
  static const std::vector<MemberDef> gray = T().Prop("Gray", std::nullopt, GetComponent<0>, PutComponent<0>).Build();
  static const std::vector<MemberDef> spot = T()
      .Prop("Tint", std::nullopt, GetComponent<0>, PutComponent<0>)
      .Prop("Spot", std::nullopt, [](ColorObject& c, Args) { return Variant(c.Value().name); })
      .Build();
  static const std::vector<MemberDef> pattern =
      T().Prop("Pattern", std::nullopt, [](ColorObject& c, Args) { return Variant(c.Value().name); }).Build();
  switch (value_.kind) {
    case ColorKind::RGB: return rgb;
    case ColorKind::CMYK: return cmyk;
    case ColorKind::Gray: return gray;
    case ColorKind::Spot: return spot;
    case ColorKind::Pattern: return pattern;
    case ColorKind::None: break;
  }
  return none;
}

}  // namespace hostsim
