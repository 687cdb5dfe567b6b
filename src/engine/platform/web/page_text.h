// Moving text from the page's JavaScript into C++ without handing the page an allocator.
#pragma once

#include <string>

namespace kestra::engine::web {

// The page side leaves its answer in Module.kestraPendingText and gives its UTF-8 size (with
// the terminating zero); this takes it out of there. Empty when nothing is pending.
std::string TakePendingText(int sizeWithZero);

}  // namespace kestra::engine::web
