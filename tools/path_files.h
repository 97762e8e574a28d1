#pragma once
// The console's file services for a path from the command line: they work in a directory on
// plain names, so a path becomes its directory and its name, the name taken exactly as given.

#include <filesystem>
#include <string>

#include "console/file_services.h"

namespace tools {

struct PathFiles {
  explicit PathFiles(const std::filesystem::path& path)
      : services(path.has_parent_path() ? path.parent_path() : std::filesystem::path(".")),
        name(path.filename().string()) {
    services.UseNamesAsGiven();
  }
  console::FileServices services;
  std::string name;
};

}  // namespace tools
