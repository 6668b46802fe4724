#include "calclib/tripreport/exportjointimageshtml.h"

#include "baselib/html/htmlpage.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/classicformat.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/joints/complexjoint.h"
#include "calclib/lists/picturelist.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tripreport/exportcomplexjointshtml.h"
#include "calclib/tripreport/reportsection.h"
#include "t6flib/coords/waycoord.h"
#include "t6flib/files/filename.h"

#include <filesystem>
#include <iomanip>
#include <optional>
#include <system_error>
#include <vector>

namespace {

// The file extension of a picture's media type; none for a type the page does not show.
std::optional<std::wstring> ImageExtension(const std::wstring& mimeType)
{
    if (mimeType == L"image/png")
        return L".png";
    if (mimeType == L"image/jpeg")
        return L".jpeg";
    return std::nullopt;
}

// The pictures of one export: written into the images folder, counted when they could not be.
class VImageFolder
{
public:
    explicit VImageFolder(const VFileName& output)
        : path(output.GetPathWithoutExtension() + L"_images"), linkName(VFileName(path).GetName())
    {
        std::error_code error;
        existed = std::filesystem::is_directory(ToFsPath(path), error);
        usable = CreateFolderPath(path);
    }

    const std::wstring& GetPath() const { return path; }
    std::size_t GetFailedCount() const { return failed; }

    // The link of the first picture of the side type (1 left, 2 right) at the frame with a media
    // type the page shows, after writing it; nothing when there is none or it could not be written.
    void WriteLink(VUtf8Stream& writer, const VPictureList& pictures, std::int64_t frame, std::int32_t type)
    {
        for (std::size_t i = 0; i < pictures.GetCount(); ++i)
        {
            const VPicture& picture = pictures.GetItem(i);
            if (picture.frameIndex != frame || picture.GetType() != type)
                continue;
            const std::optional<std::wstring> extension = ImageExtension(picture.name);
            if (!extension)
            {
                VLogStream(LOG_LEVEL_ERROR)
                    << (type == 1 ? L"Изображение левой нити DPP=" : L"Изображение правой нити DPP=")
                    << std::to_wstring(static_cast<std::uint32_t>(picture.id))
                                            << L": указан не поддерживаемый mime " << picture.name;
                continue;
            }
            const std::wstring name =
                std::to_wstring(static_cast<std::uint32_t>(picture.id)) + (type == 1 ? L"L" : L"R") + *extension;
            const std::wstring file = path + PathSeparator() + name;
            if (!usable || !picture.SaveToFile(file))
            {
                ++failed;
                return;
            }
            written.push_back(file);
            const std::wstring link = linkName + L"/" + name;
            writer << L"<br><a href=\"" << link << L"\">" << L"<img src = \"" << link << L"\"></a>";
            return;
        }
    }

    // Removes what this export wrote: the pictures, and the folder when it made it.
    void Remove() const
    {
        std::error_code error;
        for (const std::wstring& file : written)
            std::filesystem::remove(ToFsPath(file), error);
        if (!existed)
            std::filesystem::remove(ToFsPath(path), error);
    }

private:
    std::wstring path;
    std::wstring linkName;
    bool existed = false;
    bool usable = false;
    std::size_t failed = 0;
    std::vector<std::wstring> written;
};

// One rail's cell: the gap when the rail has one, then its picture.
void WriteRailCell(VUtf8Stream& writer, VImageFolder& images, const VPictureList& pictures,
                   const VComplexJoint& joint, std::int64_t frame, std::int32_t side)
{
    writer << HtmlCellBegin(L"left");
    if (joint.HasSide(side))
        writer << L"Величина зазора: " << joint.GetZazorValue(side) << L" мм";
    if (frame >= 0)
        images.WriteLink(writer, pictures, frame, side == -1 ? 1 : 2);
    writer << HtmlCellEnd();
}

} // namespace

std::wstring ExportJointImagesToHtml(VDataSet& dataSet, const VFileName& output,
                                     const std::shared_ptr<VIBDatabase>& database)
{
    VReportSection section(dataSet, L"Экспорт изображений подвагонной камеры в таблицу HTML");
    VProgressBox& progress = section.GetProgress();
    if (!section.PrepareAprinfo(database))
        return section.GetFailure();
    progress.Step(0);
    section.SetStage(L"Загрузка данных");
    progress.Step(0);
    for (std::int32_t code : {ABS_COORD, PICTURES, ZAZOR_LEFT, ZAZOR_RIGHT, COMPLEX_JOINTS})
    {
        if (!section.LoadRequiredUnlessHeld({code}))
            return section.GetFailure();
        progress.Step(0);
    }
    section.SetStage(L"Экспорт данных");
    progress.Step(0);

    // An option that names no list throws here, before anything is on disk.
    const VPictureList& pictures = dataSet.GetPictureList(dataSet.GetPictureSourceCode());
    VImageFolder images(output);
    VUtf8Stream& writer = section.BeginPage(COMPLEX_JOINTS_PAGE_TITLE);
    // Gaps as the classic stream writes them: six significant digits at most.
    writer << std::defaultfloat;
    section.WriteHeadEndedByBreak();
    writer << L"<table><thead><tr><th>Координата</th><th>ДПП</th><th>Левая нить</th><th>Правая нить</th></tr>"
              L"</thead><tbody>";
    writer.WriteNewLines(1);
    progress.Step(0);

    const VComplexJointList& joints = dataSet.GetComplexJoints();
    const VTemplateParameter<double>& coordinates = dataSet.GetAbsCoord();
    for (std::size_t i = 0; i < joints.GetCount(); ++i)
    {
        const VComplexJoint& joint = joints.GetItem(i);
        // A joint without a frame on the trip has no coordinate and no pictures.
        std::int64_t frame = joint.GetIndex();
        if (frame >= 0 && static_cast<std::uint64_t>(frame) >= coordinates.GetCount())
            frame = -1;
        writer << HtmlRowBegin();
        writer << HtmlHeaderCell(frame >= 0 ? WayCoordToString(dataSet.GetAprinfo().GetRealCoord(
                                                  coordinates.GetItem(static_cast<std::size_t>(frame))))
                                            : std::wstring());
        writer << HtmlHeaderCell(std::to_wstring(joint.GetDpp()));
        WriteRailCell(writer, images, pictures, joint, frame, -1);
        WriteRailCell(writer, images, pictures, joint, frame, 1);
        writer << HtmlRowEnd();
        writer.WriteNewLines(1);
        progress.Step(0);
    }
    writer << L"</tbody></table>";
    writer.WriteNewLines(1);
    const std::wstring result = section.Finish(output);
    if (!result.empty())
    {
        images.Remove();
        return result;
    }
    if (images.GetFailedCount() != 0)
        return (ClassicFormat(L"Не удалось сохранить изображения стыков (%1%) в папку: %2%") %
                images.GetFailedCount() % images.GetPath())
            .str();
    return std::wstring();
}
