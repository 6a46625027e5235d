#pragma once
// Checks that an output file named on the command line can be written,
// without opening it for writing: a refused command line must leave every
// existing file as it was, so nothing is truncated before all checks pass.
#include <string>

namespace app {

// True when `path` can be written: an existing file that is not a folder
// and may be written, or a new name in a folder that may be written. Else
// false, with `error` = "cannot write the <what> <path>: <why>".
bool CheckOutputFile(const std::string& path, const std::string& what, std::string& error);

}  // namespace app
