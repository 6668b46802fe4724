#pragma once

#include <string>

// The program's version text and build number, as stored in every data block header and shown
// in reports: "%1%.%2%%3%" of the version, the build number and a suffix (empty).
std::string GetVersionWithBuildNarrow();
std::wstring GetVersionWithBuild();
// The version followed by its date in square brackets, "%1%[%2%]": what trip results written
// into the database and produced documents record.
std::wstring GetVersionWithDate();
