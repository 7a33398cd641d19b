/*
 * Answers calls on a simulated object. Call looks the member up in the class's table, counts the
 * call, goes through the failure checks and only then runs the handler. Failures leave as
 * plat::AutomationError. Taking a fault uses it up, so the order of the checks decides which armed
 * faults remain for later calls.
 */
#include "HostObject.h"

#include "TextUtil.h"

namespace hostsim {

void FaultList::FailNext(const plat::Member& member, int times, std::string text) {
  if (times > 0) faults_.push_back(Fault{member, times, std::move(text)});
}

void FaultList::FailAlways(const plat::Member& member, std::string text) {
  faults_.push_back(Fault{member, -1, std::move(text)});
}

std::optional<std::string> FaultList::Take(const std::string& name, std::optional<plat::DispId> id) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    const plat::Member& m = it->member;
    const bool hit = m.ById() ? (id && *id == m.Id()) : (m.Name() == "*" || plat::EqualNoCase(m.Name(), name));
    if (!hit) continue;
    std::string text = it->text;
    // The text was copied above because erase destroys the fault. With remaining 2 the first hit
    // leaves 1 and the second erases it; -1 fails the first test and so stays armed until Clear.
    if (it->remaining > 0 && --it->remaining == 0) faults_.erase(it);
    return text;
  }
  return std::nullopt;
}

const MemberDef* Object::Find(const plat::Member& member) const {
  // The first match wins, and MemberTable appends to the base list, so a derived entry cannot
  // replace a base one of the same name.
  for (const MemberDef& d : Members()) {
    if (member.ById() ? (d.id && *d.id == member.Id()) : plat::EqualNoCase(d.name, member.Name())) return &d;
  }
  return nullptr;
}

void Object::Fail(const std::string& member, const std::string& text) const {
  throw plat::AutomationError(member, ClassName() + ": " + text);
}

Variant Object::Call(plat::CallKind kind, const plat::Member& member, Args args) {
  const MemberDef* d = Find(member);
  if (!d) Fail(member.Text(), "no such member");
  bool counted = false;
  for (auto& [name, n] : calls_)
    if (name == d->name) ++n, counted = true;
  if (!counted) calls_.emplace_back(d->name, 1);

  if (host_->CountCall(d->name)) Fail(member.Text(), "injected failure of this call");
  if (dead_) Fail(member.Text(), "the object no longer exists");
  if (auto text = faults_.Take(d->name, d->id)) Fail(member.Text(), *text);
  if (auto text = host_->Faults().Take(d->name, d->id)) Fail(member.Text(), *text);

  // Noted before the handler runs, so a handler that throws has still moved the revision, while a
  // call stopped by a check above has not.
  if (kind != plat::CallKind::Get || (!d->get && d->invoke)) host_->NoteChange();
  switch (kind) {
    case plat::CallKind::Get:
      if (d->get) return d->get(*this, args);
      if (d->invoke) return d->invoke(*this, args);
      break;
    case plat::CallKind::Invoke:
      if (d->invoke) return d->invoke(*this, args);
      if (d->get) return d->get(*this, args);
      break;
    case plat::CallKind::Put:
      if (!d->put) Fail(member.Text(), "the member is read-only");
      if (args.empty()) Fail(member.Text(), "no value to put");
      // The value comes last: for arguments (3, x) the putter gets the list (3) and the value x.
      d->put(*this, args.first(args.size() - 1), args.back());
      return Variant();
  }
  Fail(member.Text(), "the member cannot be called that way");
}

int Object::CallCount(const std::string& memberName) const {
  for (const auto& [name, n] : calls_)
    if (plat::EqualNoCase(name, memberName)) return n;
  return 0;
}

const Variant& Arg(Args args, std::size_t i, const char* what) {
  if (i >= args.size()) throw plat::AutomationError(what, "missing argument " + std::to_string(i + 1));
  return args[i];
}

Variant OptArg(Args args, std::size_t i) { return i < args.size() ? args[i] : Variant(); }

}  // namespace hostsim
