/*
 * Works out a range of frames from the selection, then copies the profile of each frame from the
 * server client into a text file. Execute runs its checks in a fixed order: trip data, required
 * codes, server, dialog, file. The long loop therefore starts only when its input and its output
 * are both ready. Lines go to a replacement file that is committed at the end.
 */
#include "grlib/actions/rawppr.h"

#include "baselib/core/exception.h"
#include "baselib/dialogs/auisavefiledialog.h"
#include "baselib/log/log.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/progress/progresswindow.h"
#include "baselib/text/plural.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/imagesource/pprprofileclient.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "grlib/axes/axes.h"
#include "grlib/elements/selectioninfo.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <algorithm>
#include <fstream>
#include <utility>

namespace {

const wchar_t* const PROGRESS_TITLE = L"Сохранение данных ППР";

} // namespace

// Delegates to the constructor below, so the pointer checks stand in one place; that one also lets
// the caller supply another progress window.
VRawPPR::VRawPPR(const std::weak_ptr<VAxes>& axes, const boost::shared_ptr<VDataSet>& dataSet,
                 const std::shared_ptr<VSelectionInfo>& selection, const std::shared_ptr<VAUISaveFileDialog>& dialog)
    : VRawPPR(axes, dataSet, selection, dialog, NewProgressWindow)
{
}

VRawPPR::VRawPPR(const std::weak_ptr<VAxes>& axes, const boost::shared_ptr<VDataSet>& dataSet,
                 const std::shared_ptr<VSelectionInfo>& selection, const std::shared_ptr<VAUISaveFileDialog>& dialog,
                 VTripProgressFactory newProgress)
    : axes(axes), dataSet(dataSet), selection(selection), dialog(dialog), newProgress(std::move(newProgress))
{
    if (!dataSet || !selection)
        throw NULL_POINTER_ERROR;
    SetName(L"Получить данные ППР");
}

bool VRawPPR::IsEnabled() const
{
    return selection->HasSelection();
}

void VRawPPR::Execute()
{
    if (!axes.lock())
        return;
    // An empty trip must be ruled out before the first and last coordinates are read.
    if (!dataSet->Load(ABS_COORD) || dataSet->GetFrameCount() == 0)
        return;
    const VTemplateParameter<double>& coordinates = dataSet->GetAbsCoord();
    // Coordinates may fall along the trip, so its lower end can be the last frame.
    const double tripLow = std::min(coordinates.GetItem(0), coordinates.GetLastValue());
    const double tripHigh = std::max(coordinates.GetItem(0), coordinates.GetLastValue());
    // The selection may also be drawn either way. For a trip from 5000 down to 2000 and a
    // selection from 4500 to 1500, low becomes 2000 and high 4500.
    const double low = std::clamp(std::min(selection->GetStart(), selection->GetEnd()), tripLow, tripHigh);
    const double high = std::clamp(std::max(selection->GetStart(), selection->GetEnd()), tripLow, tripHigh);
    const double limit = DebugOptionValue<debugtags::MAX_RAW_PPR_SECTION>();
    const std::size_t lowIndex = coordinates.FindIndex(low, true);
    // The limit counts from the lower coordinate: with low 2000, high 4500 and a limit of 500, the
    // section ends at 2500.
    const std::size_t highIndex = coordinates.FindIndex(std::min(high, low + limit), true);
    // On a trip with falling coordinates the lower one has the larger index, so the indices are
    // put in order again.
    const std::size_t first = std::min(lowIndex, highIndex);
    const std::size_t last = std::max(lowIndex, highIndex);

    for (const std::int32_t code : {PPR_FILE_CODE, PPR_KADR_CODE, PPR_DPP, DPP})
        if (!dataSet->Load(code))
        {
            VLogStream(LOG_LEVEL_ERROR) << L"В файле отсутствует необходимый параметр: " << GetParameterTitle(code);
            return;
        }

    VPprProfileClient client(dataSet, VPprProfileClient::POINTS_KIND, first);
    if (!dialog)
        return;
    dialog->SetWildcard(L"Файлы csv(*.csv)|*.csv");
    if (!dialog->ShowModal())
        return;
    const std::wstring path = dialog->GetPath();
    VFileReplacement replacement(WStringToUtf8(path));
    if (!replacement.Create())
        throw VSimpleException(L"Не удалось создать файл", path, V_SOURCE);
    // Binary mode keeps the "\r\n" written below from becoming "\r\r\n" on Windows.
    std::ofstream out(replacement.GetPath(), std::ios::binary);
    if (!out)
        throw VSimpleException(L"Не удалось создать файл", path, V_SOURCE);

    VProgressBox progress(newProgress(1, PROGRESS_TITLE, false));
    // The frame at last is not written: first 100 and last 350 give 250 lines, for frames 100 to
    // 349. Equal indices give an empty file.
    const std::size_t count = last - first;
    progress.SetRange(0, static_cast<int>(count));
    std::size_t failed = 0;
    for (std::size_t k = 0; k < count; ++k)
    {
        // The frame is only counted here; its line is still written, which keeps one line per
        // frame.
        if (!client.IsProfileRead())
            ++failed;
        // The lines end as the text files of the car's own programs do.
        out << client.GetStream().str() << "\r\n" << std::flush;
        client.Next();
        progress.SetPosition(0, static_cast<int>(k));
    }
    // Closing writes out what is still buffered and can fail, so the stream is tested after it.
    // Commit is reached only if the stream is good.
    out.close();
    if (!out || !replacement.Commit())
        throw VSimpleException(L"Не удалось записать файл", path, V_SOURCE);
    if (failed != 0)
        VLogStream(LOG_LEVEL_ERROR) << L"Данные ППР не получены для "
                                    << CountText(static_cast<std::int64_t>(failed), {L"кадра", L"кадров", L"кадров"}) << L" из " << count
                                    << L"; их строки содержат только координату";
}
