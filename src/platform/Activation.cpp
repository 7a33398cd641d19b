/*
 * Keeps factories in one shared map keyed by the trimmed, lower-cased identifier, so registering,
 * removing and looking up agree on spelling. Creation runs the factory found and turns a missing
 * class or an empty result into an AutomationError; whatever the factory itself throws passes
 * through.
 */
#include "Activation.h"

#include <map>

#include "Automation.h"
#include "TextUtil.h"

namespace plat {
namespace {

std::map<std::string, ClassFactory>& Registry() { return ActivationStore(); }

std::string Key(std::string_view classId) { return ToLowerAscii(TrimBlanks(classId)); }

}  // namespace

void RegisterClass(std::string_view classId, ClassFactory factory) {
  if (factory)
    Registry()[Key(classId)] = std::move(factory);
  else
    Registry().erase(Key(classId));
}

void UnregisterClass(std::string_view classId) { Registry().erase(Key(classId)); }

ObjectRef CreateObject(std::string_view classId, std::string_view interfaceId) {
  const std::string member = "CreateObject " + std::string(classId);
  auto it = Registry().find(Key(classId));
  if (it == Registry().end()) throw AutomationError(member, "class not registered");
  ClassFactory factory = it->second;  // a copy: the factory may re-register while it runs
  ObjectRef object = factory(interfaceId);
  if (!object) throw AutomationError(member, "the factory made no object");
  return object;
}

ScopedClassRegistration::ScopedClassRegistration(std::string_view classId, ClassFactory factory)
    : classId_(classId) {
  auto it = Registry().find(Key(classId));
  // Without an earlier factory previous_ stays empty, and the destructor's RegisterClass then
  // erases the entry. Nested scopes for one class must end in reverse order.
  if (it != Registry().end()) previous_ = it->second;
  RegisterClass(classId, std::move(factory));
}

ScopedClassRegistration::~ScopedClassRegistration() { RegisterClass(classId_, std::move(previous_)); }

}  // namespace plat
