#pragma once
// Forward declarations of the host automation types, for records that hold a host object.

#include <memory>

namespace plat {

class AutomationObject;
// A reference to a host object; empty when there is none.
using ObjectRef = std::shared_ptr<AutomationObject>;

}  // namespace plat
