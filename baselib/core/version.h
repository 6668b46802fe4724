#pragma once

#include <string>

// A program version as the update server names it: major, minor and patch numbers and the
// address the version is found at (empty for the running program).
struct VSoftwareVersion
{
    int major = 3;
    int minor = 0;
    int patch = 0;
    std::wstring url;

    // Ordered by major, then minor, then patch, as signed numbers; the address plays no part.
    bool IsOlderThan(const VSoftwareVersion& other) const;
    // False for the default 3.0.0: what a check that obtained nothing usable gives.
    bool IsKnown() const;
};

// The branch the package was built from ("stable"): the update server keeps one path per branch.
std::wstring GetBuildBranch();
// The running program's version: the version numbers and the build number as patch.
VSoftwareVersion GetCurrentVersion();
// "%1%.%2%.%3%" of major, minor and patch.
std::wstring FormatVersionTriple(const VSoftwareVersion& version);

// The program's version text and build number, as stored in every data block header and shown
// in reports: "%1%.%2%%3%" of the version, the build number and a suffix (empty).
std::string GetVersionWithBuildNarrow();
std::wstring GetVersionWithBuild();
// The version followed by its date in square brackets, "%1%[%2%]": what trip results written
// into the database and produced documents record.
std::wstring GetVersionWithDate();
