#include "baselib/core/version.h"

#include "baselib/text/strlib.h"

#include <boost/format.hpp>

namespace {

const char* const PROGRAM_VERSION = "3.0";
const int BUILD_NUMBER = 1;

} // namespace

std::string GetVersionWithBuildNarrow()
{
    return (boost::format("%1%.%2%%3%") % PROGRAM_VERSION % BUILD_NUMBER % "").str();
}

std::wstring GetVersionWithBuild()
{
    return Utf8ToWString(GetVersionWithBuildNarrow());
}
