#include "uilib/corrections/filequalityreport.h"

#include "baselib/html/htmlpage.h"
#include "baselib/progress/auiprogressdialog.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/files/filename.h"
#include "uilib/corrections/verifyfilelist.h"
#include "uilib/corrections/verifyrows.h"

#include <boost/make_shared.hpp>

namespace {

constexpr wchar_t TABLE_END[] = L"</tbody></table>\n";

} // namespace

VFileQualityReport::VFileQualityReport(const std::wstring& outputPath) : page(true), outputPath(outputPath)
{
    page << HtmlPageBegin(L"Оценка качества файлов", std::wstring(), 1);
}

void VFileQualityReport::AddFile(const std::wstring& tripPath, const std::shared_ptr<VAUIProgressDialog>& progress,
                                 bool first)
{
    const auto stopped = [&progress] { return progress && progress->GetStopFlag(); };
    const auto dataSet = boost::make_shared<VDataSet>();
    dataSet->Open(VFileName(tripPath), 1);
    dataSet->Load(SPEED);
    // The path length is shown also when a check stopped before loading the coordinates.
    dataSet->Load(ABS_COORD);
    VVerifyFileList checks;
    checks.Build(dataSet, progress);
    for (std::size_t i = 0; i < checks.GetCount(); ++i)
    {
        if (stopped())
            break;
        VVerifyFile& check = *checks.GetItem(i);
        if (check.NeedsComputing())
            check.Compute(progress, true);
    }
    if (stopped())
        return;
    // A row never goes without a head: the first file may have been stopped.
    if (first || !tableStarted)
    {
        if (tableStarted)
            page << TABLE_END;
        page << MakeFileQualityHead(checks);
        tableStarted = true;
    }
    page << MakeFileQualityRow(tripPath, *dataSet, checks);
}

bool VFileQualityReport::Finish()
{
    // A report stopped during its first file has no table to end.
    if (tableStarted)
        page << TABLE_END;
    page << HtmlPageEnd();
    page.Flush();
    return page.SaveToFile(outputPath);
}
