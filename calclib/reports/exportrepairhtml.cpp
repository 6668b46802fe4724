/*
 * Loads the stored repair estimation, dumps it into an HTML string and writes that string to the
 * output path, returning an error text at the first step that fails.
 */
#include "calclib/reports/exportrepairhtml.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"

#include "baselib/html/htmlpage.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/utf8stream.h"

std::wstring ExportRepairHtml(VDataSet& dataSet, const VFileName& output)
{
    if (!dataSet.Load(REPAIR_ESTIMATION))
        return L"Не доступен параметр: " + GetParameterTitle(REPAIR_ESTIMATION);
    // The trip file's path is the page title: its "<" or "&" stay text.
    const std::string page = dataSet.GetRepairEstimation().Dump(HtmlEscape(dataSet.GetFileName().GetPath()),
                                                                REPAIR_ESTIMATION, VMultiData::DUMP_HTML, true);
    // The page is complete in memory before the file is touched, so a dump that throws leaves an
    // earlier report as it was.
    if (!WriteFileAtomically(ToNativePath(output.GetPath()), ToCrLf(page)))
        return L"Не удалось открыть для записи файл отчета";
    return std::wstring();
}
