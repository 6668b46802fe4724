#include "uilib/joints/jointimages.h"

#include "baselib/log/log.h"
#include "calclib/dataset/dataset.h"
#include "calclib/imagesource/imagesourcezazor.h"
#include "calclib/joints/complexjoint.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "t6flib/datafile/picture.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"

#include <boost/format.hpp>

#include <wx/msgdlg.h>
#include <wx/wupdlock.h>

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The sources' arrows move the camera shift; GoToFrame still moves the frame.
constexpr int SHIFT_MODE = 1;

std::int32_t PictureType(std::int32_t side)
{
    return side == -1 ? 1 : 2;
}

// The parameters asked for before a source is made; the first that cannot be loaded is logged
// after the command's text and ends the command.
bool LoadCameraParameters(VDataSet& dataSet, const wchar_t* failure)
{
    for (const std::int32_t code : {SPEED, PPR_FILE_CODE, PPR_KADR_CODE})
    {
        if (!dataSet.Load(code))
        {
            VLogStream(LOG_LEVEL_ERROR) << failure << GetParameterTitle(code);
            return false;
        }
    }
    return true;
}

// The gap camera sources of both rails, made at one frame, the left one first.
class VRailCameras
{
public:
    VRailCameras(const VJointImageRequest& request, std::int64_t frame)
        : left(request.dataSet, frame, -1, SHIFT_MODE, request.timeout),
          right(request.dataSet, frame, 1, SHIFT_MODE, request.timeout)
    {
    }

    VImageSourceZazor& Of(std::int32_t side) { return side == -1 ? left : right; }

private:
    VImageSourceZazor left;
    VImageSourceZazor right;
};

// Binds the pictures of both rails of the joint, the left first, moving each source to the
// joint's frame unless it stands there already; counts each picture as it is bound, so that a
// service failing at the right rail leaves the left one counted.
void BindRails(const VJointImageRequest& request, VRailCameras& cameras, std::size_t index, std::size_t& bound)
{
    VComplexJoint& joint = request.dataSet->GetComplexJoints().GetItem(index);
    for (const std::int32_t side : {-1, 1})
    {
        VImageSourceZazor& source = cameras.Of(side);
        if (source.GetFrameIndex() != joint.GetIndex())
            source.GoToFrame(static_cast<std::uint64_t>(joint.GetIndex()));
        if (!BindJointPicture(source, joint, side))
            continue;
        ++bound;
        if (request.shown)
            request.shown(index, side, joint.GetImage(side));
    }
}

// The services' own texts are technical ("connect: Connection refused"): the box says first what
// could not be done.
void ShowCameraFailure(const std::exception& error, wxWindow* window)
{
    ShowStdExceptionMessage(
        std::runtime_error((boost::format("Не удалось получить изображения зазоров: %1%") % error.what()).str()), window);
}

bool IsInTrip(VDataSet& dataSet, std::int64_t frame)
{
    return frame >= 0 && static_cast<std::uint64_t>(frame) < dataSet.GetFrameCount();
}

std::size_t RequestListImages(const VJointImageRequest& request, const std::wstring& title, bool overNormOnly)
{
    VComplexJointList& joints = request.dataSet->GetComplexJoints();
    if (ShowMessageBox(L"Удалить уже загруженные изображения?", L"Вопрос", wxYES_NO | wxICON_QUESTION,
                       request.window) == wxYES)
    {
        for (std::size_t i = 0; i < joints.GetCount(); ++i)
        {
            joints.GetItem(i).RemoveImage(-1);
            joints.GetItem(i).RemoveImage(1);
        }
    }
    wxWindowUpdateLocker frozen;
    if (request.window)
        frozen.Lock(request.window);
    VProgressBox progress(request.newProgress(1, title, false));
    const std::size_t count = joints.GetCount();
    progress.SetRange(0, static_cast<int>(count));
    if (!LoadCameraParameters(*request.dataSet, L"Не удалось загрузит параметр: "))
        return 0;
    // No first joint to make the sources at: shown as the sources' failure.
    if (count == 0)
    {
        ShowCameraFailure(std::out_of_range("Список стыков пуст"), request.window);
        return 0;
    }
    std::size_t bound = 0;
    try
    {
        VRailCameras cameras(request, joints.GetItem(0).GetIndex());
        for (std::size_t i = 0; i < count; ++i)
        {
            if (overNormOnly && !IsOverNormJoint(joints.GetItem(i)))
                continue;
            progress.SetMessage(0, L"Запись " + std::to_wstring(i + 1) + L" из " + std::to_wstring(count));
            progress.Step(0);
            // A gap list that points beyond the frames gives a joint no camera can be asked at.
            if (IsInTrip(*request.dataSet, joints.GetItem(i).GetIndex()))
                BindRails(request, cameras, i, bound);
        }
    }
    catch (const std::exception& error)
    {
        ShowCameraFailure(error, request.window);
    }
    return bound;
}

} // namespace

std::optional<VPicture> MakeJointPicture(VImageSource& source, const VComplexJoint& joint, std::int32_t side)
{
    const std::uint64_t size = source.GetImageSize();
    if (size == 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(size, 0);
    source.ReadImage(reinterpret_cast<char*>(bytes.data()), size);
    VPicture picture;
    picture.Set(bytes.data(), bytes.size(), L"image/png", static_cast<std::int32_t>(joint.GetIndex()),
                static_cast<std::int32_t>(joint.GetDpp()), VTime::CurrentTime(), PictureType(side));
    return picture;
}

bool BindJointPicture(VImageSource& source, VComplexJoint& joint, std::int32_t side)
{
    const std::optional<VPicture> picture = MakeJointPicture(source, joint, side);
    if (!picture)
        return false;
    joint.SetImage(*picture, side);
    return true;
}

bool IsOverNormJoint(const VComplexJoint& joint)
{
    for (const std::int32_t side : {-1, 1})
    {
        if (joint.HasSide(side) && joint.GetSide(side).gapType == JOINT_KIND_INSULATED)
            return true;
    }
    for (const std::int32_t side : {-1, 1})
    {
        if (joint.HasZazorOverstep(side) && !joint.GetZazorOverstep(side).IsExcluded())
            return true;
    }
    return false;
}

std::size_t RequestAllJointImages(const VJointImageRequest& request)
{
    return RequestListImages(request, L"Загрузка изображений зазоров", false);
}

std::size_t RequestOverNormJointImages(const VJointImageRequest& request)
{
    return RequestListImages(request, L"Загрузка изображений сверхнорм. зазоров", true);
}

std::size_t RequestJointImages(const VJointImageRequest& request, long row)
{
    VComplexJointList& joints = request.dataSet->GetComplexJoints();
    if (row < 0 || static_cast<std::size_t>(row) >= joints.GetCount())
    {
        ShowMessageBox(L"Выберите зазор", MESSAGE_CAPTION, wxOK, request.window);
        return 0;
    }
    if (!LoadCameraParameters(*request.dataSet, L"Не удалось загрузить параметр: "))
        return 0;
    const auto index = static_cast<std::size_t>(row);
    std::size_t bound = 0;
    try
    {
        // Made at the joint's frame, the sources hold its pictures already.
        VRailCameras cameras(request, joints.GetItem(index).GetIndex());
        BindRails(request, cameras, index, bound);
    }
    catch (const std::exception& error)
    {
        ShowCameraFailure(error, request.window);
    }
    return bound;
}
