#pragma once
// Host automation: the seam between the module and the host application.
//
// The module reaches the host only through objects that are called late-bound, the way an automation
// client calls a dispatch interface: get a property, put a property or invoke a method, naming the
// member either by its dispatch identifier (a four-character code such as 'aiAD', written "aiAD"_id)
// or by its name ("PathPoints", matched without regard to case). Arguments and results are Variants.
// A failing call throws AutomationError; nothing here returns an error code.
//
//   using namespace plat::literals;
//   Variant doc = HostApp.Get("aiAD"_id);                 // property by identifier
//   Variant pts = item.Get("PathPoints");                 // property by name
//   Variant p1 = pts.Item(1);                             // the default member, counted from 1
//   item.Put("Name", "GM-012C03");
//   item.Invoke("Rotate", angle, true, false, false, false, 6);
//
// An implementation (the simulated host here, a COM bridge on another system) derives from
// AutomationObject and answers Call. Co-classes are created through the activation registry
// (Activation.h), the stand-in for the system's class activation.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "AutomationFwd.h"

namespace plat {

// A dispatch identifier. The four-character codes are 32-bit numbers whose bytes, most significant
// first, are the characters. The default member (item) is identifier 0.
struct DispId {
  int32_t value = 0;
  friend constexpr bool operator==(DispId, DispId) = default;
};

inline constexpr DispId kDefaultMember{0};

// "aiAD" -> DispId.
constexpr DispId FourCC(std::string_view code) {
  if (code.size() != 4) throw std::invalid_argument("a dispatch code has four characters");
  uint32_t v = 0;
  for (char c : code) v = (v << 8) | static_cast<unsigned char>(c);
  return DispId{static_cast<int32_t>(v)};
}

// The four characters of a code, for messages; "#<n>" when the bytes are not printable.
std::string FourCCText(DispId id);

namespace literals {
// constexpr, not consteval: clang 14 miscompiles consteval calls in expressions that hold
// temporaries. A code of the wrong length throws the first time the line runs.
constexpr DispId operator""_id(const char* s, std::size_t n) { return FourCC(std::string_view(s, n)); }
}  // namespace literals

// A member named by identifier or by name. Names compare without regard to ASCII case.
class Member {
 public:
  constexpr Member(DispId id) : id_(id), byId_(true) {}  // NOLINT: implicit on purpose
  Member(const char* name) : name_(name) {}              // NOLINT
  Member(std::string_view name) : name_(name) {}         // NOLINT
  Member(const std::string& name) : name_(name) {}       // NOLINT

  bool ById() const { return byId_; }
  DispId Id() const { return id_; }
  const std::string& Name() const { return name_; }
  // 'aiAD' or the name, for error texts.
  std::string Text() const;

 private:
  DispId id_{};
  std::string name_;
  bool byId_ = false;
};

// A failed automation call or a Variant that does not hold what was asked for.
class AutomationError : public std::runtime_error {
 public:
  AutomationError(std::string member, const std::string& text);
  // The member that failed ('aiAD' or its name); empty for a conversion error.
  const std::string& MemberText() const { return member_; }

 private:
  std::string member_;
};

class Variant;
using VariantArray = std::vector<Variant>;

enum class CallKind { Get, Put, Invoke };

// A host object. Identity() is the same number for every reference to one host object and differs
// between objects, so "the same object" can be decided without asking the host for a z-order.
class AutomationObject {
 public:
  virtual ~AutomationObject() = default;
  // Get: the property's value (args are its indices); Put: args holds the indices and then the value;
  // Invoke: a method call. Throws AutomationError on any failure.
  virtual Variant Call(CallKind kind, const Member& member, std::span<const Variant> args) = 0;
  virtual uint64_t Identity() const = 0;
};

// Empty, Boolean, 32-bit integer, double, string, array of Variants or object. Conversions are strict
// where a silent guess could hide a host fault: only numbers and Booleans convert to one another, an
// empty Variant converts to nothing, and every failed conversion throws AutomationError.
class Variant {
 public:
  enum class Kind { Empty, Bool, Int, Double, String, Array, Object };

  Variant() = default;
  Variant(bool b) : v_(b) {}                              // NOLINT
  Variant(int32_t i) : v_(i) {}                           // NOLINT
  Variant(double d) : v_(d) {}                            // NOLINT
  Variant(const char* s) : v_(std::string(s)) {}          // NOLINT
  Variant(std::string s) : v_(std::move(s)) {}            // NOLINT
  Variant(std::string_view s) : v_(std::string(s)) {}     // NOLINT
  Variant(VariantArray a) : v_(std::move(a)) {}           // NOLINT
  Variant(ObjectRef o);                                   // NOLINT; an empty reference is Empty
  template <class T>
  Variant(std::shared_ptr<T> o) : Variant(ObjectRef(std::move(o))) {}  // NOLINT

  // An array of numbers: [x, y], [left, top, right, bottom].
  static Variant Numbers(std::initializer_list<double> numbers);

  Kind GetKind() const { return static_cast<Kind>(v_.index()); }
  bool IsEmpty() const { return GetKind() == Kind::Empty; }
  bool IsObject() const { return GetKind() == Kind::Object; }
  bool IsArray() const { return GetKind() == Kind::Array; }
  bool IsNumber() const { return GetKind() == Kind::Int || GetKind() == Kind::Double; }

  bool ToBool() const;      // Bool; a number is true when not 0
  int32_t ToInt() const;    // Int, Bool (1 or 0), Double rounded half to even; out of range throws
  double ToDouble() const;  // Double, Int, Bool
  std::string ToString() const;  // String; numbers and Booleans in their plain decimal form
  const VariantArray& ToArray() const;
  const ObjectRef& ToObject() const;  // throws when the Variant holds no object
  // A point [x, y]: an array of two numbers.
  std::array<double, 2> ToPoint() const;
  // [left, top, right, bottom] and the like: an array of n numbers.
  std::vector<double> ToNumbers(std::size_t n) const;

  // Calls on the object held; a Variant without an object throws.
  template <class... A>
  Variant Get(const Member& m, A&&... args) const {
    return CallWith(CallKind::Get, m, {Variant(std::forward<A>(args))...});
  }
  template <class V>
  void Put(const Member& m, V&& value) const {
    CallWith(CallKind::Put, m, {Variant(std::forward<V>(value))});
  }
  template <class... A>
  Variant Invoke(const Member& m, A&&... args) const {
    return CallWith(CallKind::Invoke, m, {Variant(std::forward<A>(args))...});
  }
  // The default member with an index counted from 1.
  Variant Item(int32_t index) const { return Get(kDefaultMember, index); }

  Variant CallWith(CallKind kind, const Member& m, std::initializer_list<Variant> args) const;

  // Printable form for messages and test output.
  std::string Describe() const;

 private:
  std::variant<std::monostate, bool, int32_t, double, std::string, VariantArray, ObjectRef> v_;
};

// True when both hold objects with the same identity.
bool SameObject(const Variant& a, const Variant& b);

}  // namespace plat
