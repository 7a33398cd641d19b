#pragma once
// The one table of registered co-classes in the process. It lives in a shared library of its own, the
// stand-in for the system's class-activation service: the module is a shared library loaded by the
// runner, and both carry their own copy of the platform layer, so a table in that layer would exist
// twice and the module would never see what the runner registered.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "AutomationFwd.h"

namespace plat {

using ClassFactory = std::function<ObjectRef(std::string_view interfaceId)>;

// Keyed by the lower-case class identifier.
std::map<std::string, ClassFactory>& ActivationStore();

}  // namespace plat
