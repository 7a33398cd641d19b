#pragma once
// The base of every simulated host object: a member table answered by identifier or by name, explicit
// identity, and fault injection.
//
// Each class lists its members once (name, optional four-character code, getter, putter, method).
// A call finds the member by code or by case-insensitive name, checks the faults armed on this object
// and on the whole host, and then runs the handler. A Get reaches a member that only has a method and
// an Invoke one that only has a getter, as late-bound calls do.
//
// Faults: FailNext(member) makes the next call of that member fail, FailAlways(member) every call;
// the member "*" stands for every member. Host::FailNext / FailAlways arm the same on every object of
// the application (for instance every PathPoints read).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Automation.h"

namespace hostsim {

using plat::Variant;
using plat::VariantArray;
using Args = std::span<const Variant>;

// A fault armed on a member: `remaining` calls fail (-1: every call).
struct Fault {
  plat::Member member;
  int remaining = 1;
  std::string text;
};

class FaultList {
 public:
  void FailNext(const plat::Member& member, int times = 1, std::string text = "injected failure");
  void FailAlways(const plat::Member& member, std::string text = "injected failure");
  void Clear() { faults_.clear(); }
  // When a fault matches the member (by its name or code), uses it up and returns its text.
  std::optional<std::string> Take(const std::string& name, std::optional<plat::DispId> id);

 private:
  std::vector<Fault> faults_;
};

// What all objects of one application share: identities, the application-wide faults, and a count of
// the calls that may have changed something (puts and methods), so a view knows when to look again.
class Host {
 public:
  uint64_t NewIdentity() { return ++lastIdentity_; }
  FaultList& Faults() { return faults_; }
  uint64_t Revision() const { return revision_; }
  void NoteChange() { ++revision_; }

 private:
  uint64_t lastIdentity_ = 0;
  uint64_t revision_ = 0;
  FaultList faults_;
};

using HostRef = std::shared_ptr<Host>;

class Object;

struct MemberDef {
  std::string name;
  std::optional<plat::DispId> id;
  std::function<Variant(Object&, Args)> get;
  std::function<void(Object&, Args, const Variant&)> put;  // args without the value
  std::function<Variant(Object&, Args)> invoke;
};

class Object : public plat::AutomationObject, public std::enable_shared_from_this<Object> {
 public:
  explicit Object(HostRef host) : host_(std::move(host)), identity_(host_->NewIdentity()) {}

  Variant Call(plat::CallKind kind, const plat::Member& member, Args args) override;
  uint64_t Identity() const override { return identity_; }

  // The class name, for error texts.
  virtual std::string ClassName() const = 0;

  FaultList& Faults() { return faults_; }
  void FailNext(const plat::Member& m, int times = 1) { faults_.FailNext(m, times); }
  void FailAlways(const plat::Member& m) { faults_.FailAlways(m); }

  // How often a member was called on this object (by any kind), for tests.
  int CallCount(const std::string& memberName) const;

  // A deleted or closed object answers nothing any more.
  bool Dead() const { return dead_; }

  const HostRef& GetHost() const { return host_; }

 protected:
  virtual const std::vector<MemberDef>& Members() const = 0;
  void MarkDead() { dead_ = true; }
  [[noreturn]] void Fail(const std::string& member, const std::string& text) const;

 private:
  const MemberDef* Find(const plat::Member& member) const;

  HostRef host_;
  uint64_t identity_;
  FaultList faults_;
  std::vector<std::pair<std::string, int>> calls_;
  bool dead_ = false;
};

// Builds a class's member table; T is the class the handlers work on.
template <class T>
class MemberTable {
 public:
  explicit MemberTable(std::vector<MemberDef> base = {}) : defs_(std::move(base)) {}

  MemberTable& Prop(std::string name, std::optional<plat::DispId> id, Variant (*get)(T&, Args),
                    void (*put)(T&, Args, const Variant&) = nullptr) {
    MemberDef d{std::move(name), id, {}, {}, {}};
    d.get = [get](Object& o, Args a) { return get(static_cast<T&>(o), a); };
    if (put) d.put = [put](Object& o, Args a, const Variant& v) { put(static_cast<T&>(o), a, v); };
    defs_.push_back(std::move(d));
    return *this;
  }
  MemberTable& Method(std::string name, std::optional<plat::DispId> id, Variant (*invoke)(T&, Args)) {
    MemberDef d{std::move(name), id, {}, {}, {}};
    d.invoke = [invoke](Object& o, Args a) { return invoke(static_cast<T&>(o), a); };
    defs_.push_back(std::move(d));
    return *this;
  }
  std::vector<MemberDef> Build() { return std::move(defs_); }

 private:
  std::vector<MemberDef> defs_;
};

// Argument i of a call; throws when it is missing.
const Variant& Arg(Args args, std::size_t i, const char* what);
// Argument i, or an empty Variant.
Variant OptArg(Args args, std::size_t i);

}  // namespace hostsim
