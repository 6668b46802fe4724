#pragma once

#include <string>

// The program's version text and build number, as stored in every data block header and shown
// in reports: "%1%.%2%%3%" of the version, the build number and a suffix (empty).
std::string GetVersionWithBuildNarrow();
std::wstring GetVersionWithBuild();
