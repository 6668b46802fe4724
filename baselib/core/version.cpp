/*
 * Holds the version constants of the package and builds the current version and its texts from
 * them; versions given by a caller are compared and formatted here too.
 */
#include "baselib/core/version.h"

#include "baselib/text/strlib.h"

#include <boost/format.hpp>

#include <tuple>

namespace {

// One set for the whole package: every program carries the same values.
const int VERSION_MAJOR = 3;
const int VERSION_MINOR = 77;
// Repeats the two numbers above as text; neither is derived from the other, so they must change
// together.
const char* const PROGRAM_VERSION = "3.77";
const int BUILD_NUMBER = 29223;
const char* const VERSION_DATE = "2026-04-21";
const wchar_t* const BUILD_BRANCH = L"stable";

} // namespace

bool VSoftwareVersion::IsOlderThan(const VSoftwareVersion& other) const
{
    // The first differing number decides: 3.9.50 is older than 3.10.0.
    return std::tie(major, minor, patch) < std::tie(other.major, other.minor, other.patch);
}

bool VSoftwareVersion::IsKnown() const
{
    // The header's default values alone decide what counts as unknown; url is not looked at.
    const VSoftwareVersion unknown;
    return major != unknown.major || minor != unknown.minor || patch != unknown.patch;
}

std::wstring GetBuildBranch()
{
    return BUILD_BRANCH;
}

VSoftwareVersion GetCurrentVersion()
{
    return VSoftwareVersion{VERSION_MAJOR, VERSION_MINOR, BUILD_NUMBER, std::wstring()};
}

std::wstring FormatVersionTriple(const VSoftwareVersion& version)
{
    return (boost::wformat(L"%1%.%2%.%3%") % version.major % version.minor % version.patch).str();
}

std::string GetVersionWithBuildNarrow()
{
    // Nothing separates version and build number: "3.77" and 29223 give "3.7729223".
    return (boost::format("%1%.%2%%3%") % PROGRAM_VERSION % BUILD_NUMBER % "").str();
}

std::wstring GetVersionWithBuild()
{
    return Utf8ToWString(GetVersionWithBuildNarrow());
}

std::wstring GetVersionWithDate()
{
    return Utf8ToWString((boost::format("%1%[%2%]") % PROGRAM_VERSION % VERSION_DATE).str());
}
