/*
 * Holds the registration table in a function-local static, built on first use.
 */
#include "ActivationStore.h"

namespace plat {

std::map<std::string, ClassFactory>& ActivationStore() {
  static std::map<std::string, ClassFactory> store;
  return store;
}

}  // namespace plat
