/*
 * Checks how automation values convert, how calls travel from a Variant to the object it holds,
 * and how objects are created from registered class identifiers. A small object echoes its
 * arguments and remembers the kind of the last call, so the tests can see what reached it. Its
 * identity number tells instances apart, which also shows which of two nested registrations made
 * an object.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Activation.h"
#include "Automation.h"

using namespace plat::literals;
using plat::AutomationError;
using plat::Variant;

namespace {

// An object that answers one member, "Echo" / 'ecHo', with its arguments.
class Echo : public plat::AutomationObject {
 public:
  explicit Echo(uint64_t id) : id_(id) {}
  Variant Call(plat::CallKind kind, const plat::Member& m, std::span<const Variant> args) override {
    // A member arrives either by code or by name, and only the matching form is compared. The
    // check comes before lastKind is set, so a refused call leaves the recorded kind alone.
    if (m.ById() ? m.Id() != "ecHo"_id : m.Name() != "Echo") throw AutomationError(m.Text(), "no such member");
    lastKind = kind;
    return Variant(plat::VariantArray(args.begin(), args.end()));
  }
  uint64_t Identity() const override { return id_; }
  plat::CallKind lastKind = plat::CallKind::Get;

 private:
  uint64_t id_;
};

TEST(Automation, FourCharacterCodesAreBigEndianNumbers) {
  EXPECT_EQ(("aiAD"_id).value, 0x61694144);
  // The trailing space is the fourth character and counts: it becomes the low byte 0x20.
  EXPECT_EQ(("RED "_id).value, 0x52454420);
  EXPECT_EQ(plat::FourCCText("sele"_id), "'sele'");
  EXPECT_EQ(plat::Member("pICp"_id).Text(), "'pICp'");
  EXPECT_EQ(plat::Member(plat::kDefaultMember).Text(), "item");
}

TEST(Automation, ConversionsAcceptNumbersAndRefuseGuesses) {
  EXPECT_EQ(Variant(2.5).ToInt(), 2);  // half to even, as the automation conversion rounds
  EXPECT_EQ(Variant(3.5).ToInt(), 4);
  EXPECT_EQ(Variant(true).ToInt(), 1);
  EXPECT_DOUBLE_EQ(Variant(7).ToDouble(), 7.0);
  EXPECT_TRUE(Variant(0.5).ToBool());
  EXPECT_EQ(Variant(12).ToString(), "12");
  EXPECT_EQ(Variant::Numbers({1, 2}).ToPoint()[1], 2.0);

  // Numeric text is not parsed, 1e12 does not fit a 32-bit integer, a point needs exactly two
  // numbers, and a plain number has no members to get.
  const std::function<void()> refused[] = {
      [] { Variant().ToInt(); },
      [] { Variant("12").ToInt(); },
      [] { Variant(1e12).ToInt(); },
      [] { Variant().ToString(); },
      [] { Variant(1).ToArray(); },
      [] { Variant(1).ToObject(); },
      [] { Variant::Numbers({1, 2, 3}).ToPoint(); },
      [] { Variant(plat::VariantArray{Variant("x"), Variant(1)}).ToPoint(); },
      [] { Variant(5).Get("Name"); },
  };
  for (const auto& f : refused) EXPECT_THROW(f(), AutomationError);
}

TEST(Automation, CallsReachTheObjectByCodeOrName) {
  auto echo = std::make_shared<Echo>(7);
  const Variant v(echo);
  EXPECT_TRUE(v.IsObject());
  EXPECT_EQ(v.Invoke("ecHo"_id, 1, "two", 3.0).ToArray().size(), 3u);
  EXPECT_EQ(echo->lastKind, plat::CallKind::Invoke);
  v.Put("Echo", 5);
  EXPECT_EQ(echo->lastKind, plat::CallKind::Put);
  // Caught by hand because the error's member text is examined too; FAIL covers the case where
  // nothing is thrown.
  try {
    v.Get("Other");
    FAIL();
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.MemberText(), "Other");
  }
  EXPECT_TRUE(plat::SameObject(v, Variant(plat::ObjectRef(echo))));
  EXPECT_FALSE(plat::SameObject(v, Variant(std::make_shared<Echo>(8))));
  EXPECT_TRUE(Variant(plat::ObjectRef()).IsEmpty());
}

TEST(Activation, CreatesRegisteredClassesAndRestoresTheOldFactory) {
  const std::string_view cls = "{11111111-2222-3333-4444-555555555555}";
  EXPECT_THROW(plat::CreateObject(cls), AutomationError);
  {
    plat::ScopedClassRegistration outer(cls, [](std::string_view) { return std::make_shared<Echo>(1); });
    {
      plat::ScopedClassRegistration inner(cls, [](std::string_view) { return std::make_shared<Echo>(2); });
      EXPECT_EQ(plat::CreateObject("{11111111-2222-3333-4444-555555555555}")->Identity(), 2u);
    }
    // Class identifiers compare without regard to case.
    EXPECT_EQ(plat::CreateObject("{11111111-2222-3333-4444-555555555555}")->Identity(), 1u);
    // Replaces the outer factory directly, without a scope. A factory that returns null makes
    // CreateObject throw, so callers do not receive a null object.
    plat::RegisterClass(cls, [](std::string_view) -> plat::ObjectRef { return nullptr; });
    EXPECT_THROW(plat::CreateObject(cls), AutomationError);
  }
  // The outer scope's end leaves the class unregistered again, even though its own factory had
  // been replaced in the meantime.
  EXPECT_THROW(plat::CreateObject(cls), AutomationError);
}

}  // namespace
