#pragma once
// Colours of the simulated host. A colour object answers only the components of its own kind, so
// asking an RGB colour for Cyan fails as the host's does.

#include <string>

#include "HostObject.h"

namespace hostsim {

enum class ColorKind { None, RGB, CMYK, Gray, Spot, Pattern };

// RGB components 0..255; CMYK and gray 0..100 (percent); a spot colour has a name and a tint.
struct ColorValue {
  ColorKind kind = ColorKind::None;
  double c[4] = {0, 0, 0, 0};
  std::string name;

  friend bool operator==(const ColorValue&, const ColorValue&) = default;

  static ColorValue RGB(double r, double g, double b) { return {ColorKind::RGB, {r, g, b, 0}, {}}; }
  static ColorValue CMYK(double c, double m, double y, double k) { return {ColorKind::CMYK, {c, m, y, k}, {}}; }
  static ColorValue Gray(double g) { return {ColorKind::Gray, {g, 0, 0, 0}, {}}; }
  static ColorValue Spot(std::string name, double tint) { return {ColorKind::Spot, {tint, 0, 0, 0}, std::move(name)}; }
  static ColorValue Pattern(std::string name) { return {ColorKind::Pattern, {0, 0, 0, 0}, std::move(name)}; }
};

class ColorObject : public Object {
 public:
  ColorObject(HostRef host, ColorValue value) : Object(std::move(host)), value_(std::move(value)) {}
  std::string ClassName() const override;
  const ColorValue& Value() const { return value_; }
  ColorValue& MutableValue() { return value_; }

 protected:
  const std::vector<MemberDef>& Members() const override;

 private:
  ColorValue value_;
};

}  // namespace hostsim
