// A text picture of every loaded scene: each object's path, flags and transform, and each
// component with its settings and its references shown as paths, so a change meant to keep the
// game as it is can be checked line by line against a picture taken before it.
#pragma once

#include <string>

namespace kestra::testing {

// Every scene the runtime holds now, in load order.
std::string DumpTree();

}  // namespace kestra::testing
