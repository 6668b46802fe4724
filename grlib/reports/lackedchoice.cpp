/*
 * Tells a caller which user choice a form still waits for, REPAIR_ID being the one parameter
 * checked, and logs forms the caller skips.
 */
#include "grlib/reports/lackedchoice.h"

#include "baselib/log/log.h"
#include "grlib/reports/xmlreportbuilder.h"

#include <boost/format.hpp>

std::optional<std::wstring> LackedChoice(const VXMLReportBuilder& report)
{
    if (report.LacksParameter(L"REPAIR_ID"))
        return std::wstring(NO_REPAIR);
    return std::nullopt;
}

void LogSkippedForm(const VXMLReportBuilder& report, const std::wstring& choice)
{
    VLogStream(LOG_LEVEL_WARN) << (boost::wformat(FORM_SKIPPED) % report.GetName() % choice).str();
}
