// Files as DOS finds them: a directory search by name ignores letter case
// ("5.VEH" is found for 5.veh, "FACTOR.IMP" for Factor.Imp) and finds only
// ordinary files (normal, read-only, hidden, system or archive), never a
// directory, device or other special file.
//
// Names are plain file names without a path; `dir` is the directory searched,
// the current directory by default.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The name of a regular file in `dir` whose name matches `name` ignoring
// letter case; an exact match is preferred, otherwise the first in name
// order. nullopt when there is none (or the directory cannot be read).
std::optional<std::string> findDosFile(const std::string& name, const std::string& dir = ".");

// The whole contents of a file, or nullopt when it cannot be opened or read.
std::optional<std::string> readWholeFile(const std::string& path);

}  // namespace platform
