/*
 * Saves the tape pictures of a trip as PNG files in a folder beside the report and builds the page
 * that shows them. The section loads the pictures and keeps the page text in memory, while the
 * loop writes one file and one image tag per picture; Finish then saves the page. A failure on the
 * way returns before Finish, so pictures saved up to that point stay on disk without a page.
 */
#include "calclib/tripreport/exporttapeimageshtml.h"

#include "baselib/html/htmlpage.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tripreport/reportsection.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/files/filename.h"

namespace {

const wchar_t* const IMAGE_FOLDER_SUFFIX = L"_images";

struct VTapeKind
{
    const wchar_t* fileSuffix;
    const wchar_t* heading;
};

// The tape kinds by the picture's source type.
VTapeKind TapeKind(std::int32_t type)
{
    // A type outside 3 to 5 still gets a suffix and a heading, so its picture is exported and not
    // dropped. The headings break off before the number: the loop adds the picture's id and closes
    // the h4.
    switch (type)
    {
    case 3:
        return {L"_ГРК_км", L"<h4>Лента: ГРК; км "};
    case 4:
        return {L"_Доп_км", L"<h4>Лента: Доп; км "};
    case 5:
        return {L"_2230_км", L"<h4>Лента: 2230; км "};
    default:
        return {L"_Неизв_км", L"<h4>Неизв; км "};
    }
}

} // namespace

std::wstring ExportTapeImagesHtml(VDataSet& dataSet, const VFileName& output)
{
    VReportSection section(dataSet, L"Экспорт изображений путеизмерительной ленты");
    section.SetStage(L"Загрузка изображений");
    if (!section.LoadRequired({TRACKMEASURE}))
        return section.GetFailure();

    VUtf8Stream& writer = section.BeginPage(L"Путеизмерительные ленты");
    section.WriteHead(true);

    section.SetStage(L"Запись отчета");
    const VPictureList& pictures = dataSet.GetPictureList(TRACKMEASURE);
    section.GetProgress().SetRange(0, static_cast<int>(pictures.GetCount()));
    // A page that links pictures which are not there is no result.
    const std::wstring folder = output.GetPathWithoutExtension() + IMAGE_FOLDER_SUFFIX;
    if (!CreateFolderPath(folder))
        return VBaseDataFile::SaveFileErrorText(folder);
    // The link holds the folder's name without its path, so page and folder can be moved together.
    // An output trip.html gives the folder trip_images and the link "trip_images/".
    const std::wstring link = HtmlEscape(output.GetBaseName() + IMAGE_FOLDER_SUFFIX) + L"/";
    for (std::size_t i = 0; i < pictures.GetCount(); ++i)
    {
        const VPicture& picture = pictures.GetItem(i);
        const VTapeKind kind = TapeKind(picture.GetType());
        // Frame index 120, type 3 and id 45 give "120_ГРК_км45.png". Digits and the fixed suffix
        // need no escaping when the name goes into the link.
        const std::wstring name =
            std::to_wstring(picture.frameIndex) + kind.fileSuffix + std::to_wstring(picture.id) + L".png";
        const std::wstring path = folder + PathSeparator() + name;
        if (!picture.SaveToFile(path))
            return VBaseDataFile::SaveFileErrorText(path);
        writer << kind.heading << std::to_wstring(picture.id)
               << L"</h4><img style=\"max-width: 100%; border: solid black thin\" src=\"" << link << name << L"\">";
        writer.WriteNewLines(1);
        section.GetProgress().Step(0);
    }
    return section.Finish(output);
}
