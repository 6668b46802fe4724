/*
 * Saves the rail diagrams of a trip as image files and builds an HTML page that shows and links
 * them. Loading comes first, then the image folder, then one pass over the picture list that
 * writes a file and a paragraph for each matching picture. Finish comes last, so a picture that
 * cannot be saved ends the run with an error text before the page is completed.
 */
#include "calclib/tripreport/exportpprgraphshtml.h"

#include "baselib/html/htmlpage.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tripreport/reportsection.h"
#include "t6flib/coords/waycoord.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/files/filename.h"

#include <cstdint>

namespace {

const wchar_t* const IMAGE_FOLDER_SUFFIX = L"_images";
// The picture type of a rail cross-section diagram.
constexpr std::int32_t CROSS_SECTION_DIAGRAM = 7;

} // namespace

std::wstring ExportPprGraphsHtml(VDataSet& dataSet, const VFileName& output,
                                 const std::shared_ptr<VIBDatabase>& database)
{
    VReportSection section(dataSet, L"Экспорт графиков ППР в таблицу HTML");
    VProgressBox& progress = section.GetProgress();
    if (!section.PrepareAprinfo(database))
        return section.GetFailure();
    progress.Step(0);
    section.SetStage(L"Загрузка данных");
    if (!section.LoadRequired({ABS_COORD, PPR_GRAPH}))
        return section.GetFailure();
    progress.Step(0);

    section.SetStage(L"Экспорт данных");
    // A page that links diagrams which are not there is no result.
    const std::wstring folder = output.GetPathWithoutExtension() + IMAGE_FOLDER_SUFFIX;
    if (!CreateFolderPath(folder))
        return VBaseDataFile::SaveFileErrorText(folder);
    // Built from the base name, not the full path, so page and folder can be moved together. The
    // link is escaped because it goes into attributes, while the path on disk stays raw. Output
    // "trip.html" and frame 1200 give "trip_images/1200_ппр.png".
    const std::wstring link = HtmlEscape(output.GetBaseName() + IMAGE_FOLDER_SUFFIX) + L"/";
    VUtf8Stream& writer = section.BeginPage(L"Графики ППР");
    section.WriteHeadWithLines({L""});

    const VPictureList& pictures = dataSet.GetPictureList(PPR_GRAPH);
    const VTemplateParameter<double>& coordinates = dataSet.GetAbsCoord();
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    for (std::size_t i = 0; i < pictures.GetCount(); ++i)
    {
        const VPicture& picture = pictures.GetItem(i);
        // Pictures of other types are skipped but still advance the progress below.
        if (picture.GetType() == CROSS_SECTION_DIAGRAM)
        {
            // The frame index and the counter value are stored unsigned.
            const auto frame = static_cast<std::uint32_t>(picture.frameIndex);
            // Read as unsigned, a stored index of -1 becomes 4294967295 and fails the bound check
            // below, so the diagram gets a dash for its place but is still exported.
            writer << L"<p>";
            // A diagram stored beyond the trip's frames has no place on the way.
            if (frame < coordinates.GetCount())
                writer << WayCoordToString(aprinfo.GetRealCoord(coordinates.GetItem(frame)));
            else
                writer << L"-";
            writer << L"<br>ДПП " << static_cast<std::uint32_t>(picture.id);
            writer.WriteNewLines(1);
            const std::wstring name = std::to_wstring(frame) + L"_ппр.png";
            const std::wstring path = folder + PathSeparator() + name;
            if (!picture.SaveToFile(path))
                return VBaseDataFile::SaveFileErrorText(path);
            writer << L"<br><a href=\"" << link << name << L"\"><img src = \"" << link << name << L"\"></a></p>";
            writer.WriteNewLines(1);
        }
        progress.Step(0);
    }
    return section.Finish(output);
}
