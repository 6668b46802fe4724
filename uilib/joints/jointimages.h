#pragma once

// The gap camera pictures of the joint records: the joint dialog's three request commands fetch
// each rail's picture from the gap camera service of that rail and bind it to the joint. Nothing
// reaches the trip file here; the dialog stores the bound pictures when it saves. Questions and
// errors go through ShowMessageBox, the progress window through the factory given, so the
// commands run without a display. GUI thread only.
//
// Every picture bound to a joint, by these commands and by the dialog's own binding, carries the
// joint's frame (GetIndex) and the joint's DPP (GetDpp) as its id, the value the joint's row, its
// stored record and the report's picture names use; type 1 on the left rail, 2 on the right.

#include "calclib/imagesource/tcplink.h"
#include "calclib/trips/tripprogress.h"

#include <boost/shared_ptr.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

class VComplexJoint;
class VDataSet;
class VImageSource;
struct VPicture;
class wxWindow;

// What the request commands work on.
struct VJointImageRequest
{
    // The dialog's data set: its joints (GetComplexJoints) receive the pictures, the camera
    // sources read its trip.
    boost::shared_ptr<VDataSet> dataSet;
    // The window the boxes stand over and that the list commands freeze while they run; may be
    // none.
    wxWindow* window = nullptr;
    // The progress window of the list commands (NewProgressWindow in the program).
    VTripProgressFactory newProgress;
    // Told of every picture bound, with the joint's position in the list and the side (-1 left,
    // 1 right), so that the dialog shows it in that side's panel; may be empty.
    std::function<void(std::size_t joint, std::int32_t side, const VPicture& picture)> shown;
    // The deadline of the camera services' connection and answers.
    std::chrono::milliseconds timeout = VTcpLink::DEFAULT_TIMEOUT;
};

// The source's current picture as the picture of the rail of the joint (the frame and the id of
// the joint, "image/png", the current time); none when the source has no picture.
std::optional<VPicture> MakeJointPicture(VImageSource& source, const VComplexJoint& joint, std::int32_t side);
// Binds that picture to the rail, replacing the one it had; false, and the rail unchanged, when
// the source has no picture. The dialog binds the picture a user confirms in the viewer through
// it too, so that every picture of a joint carries the same id.
bool BindJointPicture(VImageSource& source, VComplexJoint& joint, std::int32_t side);

// The joints the over-norm command asks for: a rail with a gap of the insulated kind, or a rail
// whose gap overstep is not excluded in its stored copy (one included again in the dialog still
// is, until the dialog saves).
bool IsOverNormJoint(const VComplexJoint& joint);

// The three commands. Each returns the number of pictures bound. A picture the service does not
// have leaves the rail's picture as it was; a joint whose frame lies outside the trip is not
// asked. A failing load of SPEED, PPR_FILE_CODE or PPR_KADR_CODE is logged with the parameter's
// title and nothing is fetched. A source that cannot be made (no service, an empty list: "Список
// стыков пуст") or a service that fails on the way is shown as an error ("Не удалось получить
// изображения зазоров: " and the reason), the pictures bound until then staying.
//
// "Запрос изображений для всех записей": asks "Удалить уже загруженные изображения?" (Yes removes
// the pictures of every joint first), then asks both rails of every joint at the joint's frame
// under the progress window "Загрузка изображений зазоров".
std::size_t RequestAllJointImages(const VJointImageRequest& request);
// "Запрос изображений для сверхнорм. зазоров": the same over the joints of IsOverNormJoint, under
// "Загрузка изображений сверхнорм. зазоров"; a joint's message keeps its position in the whole
// list ("Запись 3 из 3" after "Запись 1 из 3" when the second is skipped).
std::size_t RequestOverNormJointImages(const VJointImageRequest& request);
// "Запрос изображения": both rails of the joint of the row (the list's first selected row, -1
// when none); without such a joint only "Выберите зазор" is shown. No question, no progress.
std::size_t RequestJointImages(const VJointImageRequest& request, long row);
