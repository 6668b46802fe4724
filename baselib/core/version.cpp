#include "baselib/core/version.h"

#include "baselib/text/strlib.h"

#include <boost/format.hpp>

namespace {

const char* const PROGRAM_VERSION = "3.0";
const int BUILD_NUMBER = 1;
const char* const VERSION_DATE = "2026-04-21";

} // namespace

std::string GetVersionWithBuildNarrow()
{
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
