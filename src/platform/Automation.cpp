/*
 * Converts Variants to plain values, forwards calls to the object a Variant holds, and builds the
 * texts for errors and messages. Each conversion switches on the kind held and ends in Mismatch
 * for a kind it does not accept. Point and number-list conversions build on the array and double
 * ones, so their elements follow the same rules.
 */
#include "Automation.h"

#include <cmath>
#include <limits>
#include <sstream>

namespace plat {

std::string FourCCText(DispId id) {
  // Unsigned, so the shifts bring down plain bits without a sign. 0x61694144 gives 0x61, 0x69,
  // 0x41, 0x44, which is 'aiAD'.
  const auto v = static_cast<uint32_t>(id.value);
  std::string s;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((v >> shift) & 0xFF);
    // One unprintable byte turns the whole text into the decimal number. A byte above 127 fails
    // here whether char is signed (below 32) or unsigned (above 126).
    if (c < 32 || c > 126) return "#" + std::to_string(id.value);
    s += c;
  }
  return "'" + s + "'";
}

std::string Member::Text() const {
  if (!byId_) return name_;
  // Tested before FourCCText, which would show identifier 0 as "#0".
  if (id_ == kDefaultMember) return "item";
  return FourCCText(id_);
}

AutomationError::AutomationError(std::string member, const std::string& text)
    : std::runtime_error(member.empty() ? text : member + ": " + text), member_(std::move(member)) {}

namespace {

const char* KindName(Variant::Kind k) {
  switch (k) {
    case Variant::Kind::Empty: return "empty";
    case Variant::Kind::Bool: return "Boolean";
    case Variant::Kind::Int: return "integer";
    case Variant::Kind::Double: return "double";
    case Variant::Kind::String: return "string";
    case Variant::Kind::Array: return "array";
    case Variant::Kind::Object: return "object";
  }
  return "?";
}

// The member is left empty because a conversion does not know which call produced the value, so
// the message has no prefix.
[[noreturn]] void Mismatch(Variant::Kind have, const char* want) {
  throw AutomationError("", std::string("type mismatch: ") + KindName(have) + " is not " + want);
}

std::string NumberText(double d) {
  std::ostringstream out;
  // 17 significant digits are enough for a double to survive the trip to text and back; the price
  // is that 0.1 prints as 0.10000000000000001.
  out.precision(17);
  out << d;
  return out.str();
}

}  // namespace

Variant::Variant(ObjectRef o) {
  // A null reference leaves v_ at monostate, so a Variant of kind Object holds a non-null pointer
  // and callers need not test it again.
  if (o) v_ = std::move(o);
}

Variant Variant::Numbers(std::initializer_list<double> numbers) {
  VariantArray a;
  a.reserve(numbers.size());
  for (double d : numbers) a.emplace_back(d);
  return Variant(std::move(a));
}

bool Variant::ToBool() const {
  switch (GetKind()) {
    case Kind::Bool: return std::get<bool>(v_);
    case Kind::Int: return std::get<int32_t>(v_) != 0;
    case Kind::Double: return std::get<double>(v_) != 0.0;
    default: Mismatch(GetKind(), "a Boolean");
  }
}

int32_t Variant::ToInt() const {
  switch (GetKind()) {
    case Kind::Bool: return std::get<bool>(v_) ? 1 : 0;
    case Kind::Int: return std::get<int32_t>(v_);
    case Kind::Double: {
      const double r = std::nearbyint(std::get<double>(v_));  // half to even in the default mode
      // The range is checked after rounding: 2147483647.4 becomes 2147483647 and passes,
      // 2147483647.5 becomes 2147483648 and throws. The negated form also catches NaN, for which
      // both comparisons are false; casting either to int32_t would be undefined.
      if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max()))
        throw AutomationError("", "overflow: " + NumberText(std::get<double>(v_)) + " is not a 32-bit integer");
      return static_cast<int32_t>(r);
    }
    default: Mismatch(GetKind(), "an integer");
  }
}

double Variant::ToDouble() const {
  switch (GetKind()) {
    case Kind::Bool: return std::get<bool>(v_) ? 1.0 : 0.0;
    case Kind::Int: return std::get<int32_t>(v_);
    case Kind::Double: return std::get<double>(v_);
    default: Mismatch(GetKind(), "a number");
  }
}

std::string Variant::ToString() const {
  switch (GetKind()) {
    case Kind::String: return std::get<std::string>(v_);
    case Kind::Bool: return std::get<bool>(v_) ? "True" : "False";
    case Kind::Int: return std::to_string(std::get<int32_t>(v_));
    case Kind::Double: return NumberText(std::get<double>(v_));
    default: Mismatch(GetKind(), "a string");
  }
}

const VariantArray& Variant::ToArray() const {
  if (GetKind() != Kind::Array) Mismatch(GetKind(), "an array");
  return std::get<VariantArray>(v_);
}

const ObjectRef& Variant::ToObject() const {
  if (GetKind() != Kind::Object) Mismatch(GetKind(), "an object");
  return std::get<ObjectRef>(v_);
}

std::array<double, 2> Variant::ToPoint() const {
  // ToNumbers throws unless there are exactly two elements, so both indices exist.
  const auto n = ToNumbers(2);
  return {n[0], n[1]};
}

std::vector<double> Variant::ToNumbers(std::size_t n) const {
  const VariantArray& a = ToArray();
  if (a.size() != n)
    throw AutomationError("", "expected an array of " + std::to_string(n) + " numbers, got " +
                                  std::to_string(a.size()) + " elements");
  std::vector<double> out;
  out.reserve(n);
  // Elements convert one by one, so integers and Booleans are accepted too, while a string or an
  // empty element throws.
  for (const Variant& v : a) out.push_back(v.ToDouble());
  return out;
}

Variant Variant::CallWith(CallKind kind, const Member& m, std::initializer_list<Variant> args) const {
  if (GetKind() != Kind::Object)
    throw AutomationError(m.Text(), std::string("called on ") + KindName(GetKind()) + ", not on an object");
  // Keep the object alive for the call even if the call drops the last other reference.
  ObjectRef self = std::get<ObjectRef>(v_);
  // The span only borrows the argument list, which lives until this call returns; an
  // implementation that needs an argument later must copy it.
  return self->Call(kind, m, std::span<const Variant>(args.begin(), args.size()));
}

std::string Variant::Describe() const {
  switch (GetKind()) {
    case Kind::Empty: return "<empty>";
    case Kind::String: return "\"" + std::get<std::string>(v_) + "\"";
    case Kind::Array: {
      std::string s = "[";
      // The opening bracket makes the size 1, so the first element gets no separator: 1 and 2 give
      // "[1, 2]".
      for (const Variant& v : std::get<VariantArray>(v_)) s += (s.size() > 1 ? ", " : "") + v.Describe();
      return s + "]";
    }
    case Kind::Object: return "<object " + std::to_string(std::get<ObjectRef>(v_)->Identity()) + ">";
    // Only Boolean, integer and double get here, and ToString accepts all three.
    default: return ToString();
  }
}

bool SameObject(const Variant& a, const Variant& b) {
  return a.IsObject() && b.IsObject() && a.ToObject()->Identity() == b.ToObject()->Identity();
}

}  // namespace plat
