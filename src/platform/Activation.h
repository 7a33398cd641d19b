#pragma once
// Class activation: creating a host co-class by its class identifier.
//
// This stands in for the system's class activation. Whoever provides a co-class (the runner that owns
// the simulated host, or a test) registers a factory under the class identifier; the module creates
// the object by identifier and interface identifier and never learns who made it. Identifiers are the
// usual braced GUID texts, compared without regard to case.

#include <functional>
#include <string>
#include <string_view>

#include "ActivationStore.h"
#include "AutomationFwd.h"

namespace plat {

// The host's co-classes that the module creates, and the interface it asks the application for.
inline constexpr std::string_view kClassApplication = "{04944403-7E10-4F7F-A276-816D0AAC7750}";
inline constexpr std::string_view kInterfaceApplication = "{95CD20AA-AD72-11D3-B086-0010A4F5C335}";
inline constexpr std::string_view kClassRGBColor = "{6A2B0F57-4C11-4E0B-9B38-0D4C1B6E2A01}";
inline constexpr std::string_view kClassSaveOptions = "{6A2B0F57-4C11-4E0B-9B38-0D4C1B6E2A02}";

// A ClassFactory (ActivationStore.h) makes an object for the requested interface identifier (empty
// when any will do); it throws AutomationError (or anything else) when it cannot.

// Registers (or replaces) the factory of a class; an empty factory removes the registration.
void RegisterClass(std::string_view classId, ClassFactory factory);
void UnregisterClass(std::string_view classId);

// Creates an object of the class. Throws AutomationError when the class is not registered, when its
// factory fails or returns nothing.
ObjectRef CreateObject(std::string_view classId, std::string_view interfaceId = {});

// Registers a factory for the lifetime of this value and restores the previous one afterwards.
class ScopedClassRegistration {
 public:
  ScopedClassRegistration(std::string_view classId, ClassFactory factory);
  ~ScopedClassRegistration();
  ScopedClassRegistration(const ScopedClassRegistration&) = delete;
  ScopedClassRegistration& operator=(const ScopedClassRegistration&) = delete;

 private:
  std::string classId_;
  ClassFactory previous_;
};

}  // namespace plat
