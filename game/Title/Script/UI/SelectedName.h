#pragma once

#include <string>

namespace title {

// Name of the interface element selected in the event system, or "" when none is: the title
// screen's shared buttons tell their callers apart by it.
std::string SelectedName();

}  // namespace title
