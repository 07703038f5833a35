#pragma once

#include <map>
#include <string>

namespace quorvine::standin {

/// Variables that a program is to see on top of its parent's.
using Environment = std::map<std::string, std::string>;

} // namespace quorvine::standin
