/*
 * Reckons the course of both rails from the recorded channels of a trip, stores chord offsets in
 * the trip file and writes the coordinates as a table. A trip passes through the parameter check,
 * the reckoning, the optional fit, the chords, the save and the table in this order, and a failed
 * step ends it with a text that names the trip. The vectors of rails and offsets share the frame
 * index of the coordinate parameter. The fit feeds only the log and two diagnostic files; the
 * stored channels and the table use the coordinates before it.
 */
#include "admin/xyzcoordinates.h"

#include "admin/errorreport.h"
#include "admin/fileselection.h"
#include "admin/mainframe.h"
#include "admin/referencepoints.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/math/lineequation.h"
#include "baselib/math/optimization.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tripfiles/listctrl.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <cmath>
#include <optional>

namespace {

// The course of the recording is turned by this much against the plan frame, radians.
constexpr double COURSE_OFFSET = 1.06;
// The length of the means of the channels around a frame, m.
constexpr double MEAN_WINDOW = 3.0;
// The chords: a pit chord of 17 m with the measuring point 2.7 m from its rear end, an
// alignment chord from 4.1 m behind to 17.4 m ahead.
constexpr double PIT_BEFORE = 2.7;
// The two parts add up to the chord: 2.7 m behind and 14.3 m ahead.
constexpr double PIT_AFTER = 17 - 2.7;
constexpr double ALIGNMENT_BEFORE = 4.1;
constexpr double ALIGNMENT_AFTER = 17.4;
// The fit: one unit of the search is a metre of shift or a milliradian of turn.
constexpr double FIT_SHIFT_SCALE = 1;
constexpr double FIT_ANGLE_SCALE = 1000;
constexpr double FIT_INITIAL_STEP = 1;
constexpr double FIT_MIN_STEP = 0.1;

// The channels the computation reads, each with a value for every frame.
constexpr std::int32_t NEEDED_CODES[] = {KURS, TANGAGE, KREN, WIDTH, CURV_FROM_KURS};
// In the order of the chords array in CalculateXyzOfTrip: entry k receives chords[k], so a change
// to one needs the same change in the other.
constexpr std::int32_t STORED_CODES[] = {PIT_LEFT, PIT_RIGHT, RICH_LEFT, RICH_RIGHT};

// The eleven columns repeat the order in which TableText appends its values; keep the two in step.
const wchar_t* const TABLE_HEADER = L"abscoord (m), marks, x_left (m), y_left (m), z_left (m), x_right (m), "
                                    L"y_right (m), z_right (m), crv (mm), r_left (mm), r_right (mm)";

// Holds at least the path and the colon, so it cannot be mistaken for the empty text that means
// success.
std::wstring Failure(const VFileName& trip, const std::wstring& reason)
{
    return trip.GetPath() + L": " + reason;
}

// The check of every needed parameter before anything is computed: the reason of the first that
// is missing or shorter than the coordinates.
std::optional<std::wstring> CheckNeededParameters(VDataSet& dataSet)
{
    // Loaded first, because its count is the measure for the other channels.
    if (!dataSet.Load(ABS_COORD))
        return dataSet.GetLastError();
    const std::size_t frames = dataSet.GetAbsCoord().GetCount();
    if (frames == 0)
        return VDataSet::FormatLoadError(ABS_COORD, L"нет кадров");
    for (const std::int32_t code : NEEDED_CODES)
    {
        if (!dataSet.Load(code))
            return dataSet.GetLastError();
        // More values than frames are accepted; with fewer the last frames would have no value to
        // read.
        if (dataSet.GetParameter(code).GetCount() < frames)
            return VDataSet::FormatLoadError(code, L"значений меньше, чем кадров");
    }
    return std::nullopt;
}

// The fit of the left-rail plan to the reference points, logged, and its diagnostic files'
// texts: the moved plan points, and each reference point's distance from the nearest of them.
std::pair<std::string, std::string> FitPlan(const VRailCoordinates& rails, const std::vector<VPlanePoint>& references)
{
    std::vector<VPlanePoint> plan(rails.xLeft.size());
    for (std::size_t i = 0; i < plan.size(); ++i)
        plan[i] = {rails.xLeft[i], rails.yLeft[i]};
    // The whole plan takes part in the fit, from index 0 to its size.
    VReferencePointFit fit(references, plan, 0, plan.size(), FIT_SHIFT_SCALE, FIT_ANGLE_SCALE);
    VLogStream(LOG_LEVEL_INFO) << ClassicFixedText(fit.FitError(), 2);
    // Changes the fit itself: the second error logged, the moved points and the distances below
    // all come from the shift and turn found here.
    VOptimizer(fit).Minimize(FIT_INITIAL_STEP, FIT_MIN_STEP);
    VLogStream(LOG_LEVEL_INFO) << ClassicFixedText(fit.FitError(), 2);

    std::string moved;
    for (const VPlanePoint& p : plan)
    {
        const VPlanePoint m = fit.Transform(p);
        moved += ClassicNumberText(m.x) + "," + ClassicNumberText(m.y) + "\n";
    }
    // Line j belongs to reference point j, in the order of the references.
    std::string distances;
    for (std::size_t j = 0; j < references.size(); ++j)
        distances += ClassicNumberText(fit.GetNearestDistance(j)) + "\n";
    return {moved, distances};
}

// Gives the header and a line for each frame. The rails and both alignment vectors are indexed
// without a check, so they must be as long as the coordinates.
std::string TableText(VDataSet& dataSet, const VRailCoordinates& rails, const std::vector<double>& alignmentLeft,
                      const std::vector<double>& alignmentRight)
{
    const VCoordinateParameter& coordinates = dataSet.GetAbsCoord();
    const VParameter& curvature = dataSet.GetParameter(CURV_FROM_KURS);
    std::string text = WStringToString(TABLE_HEADER) + "\n";
    for (std::size_t i = 0; i < coordinates.GetCount(); ++i)
    {
        const std::string separator = ", ";
        text += ClassicNumberText(coordinates.GetItem(i)) + separator +
                (dataSet.GetOpMarks().FindByIndex(i) >= 0 ? "1" : "0");
        for (const auto* series : {&rails.xLeft, &rails.yLeft, &rails.zLeft, &rails.xRight, &rails.yRight,
                                   &rails.zRight, &alignmentLeft, &alignmentRight})
        {
            // The curvature has no vector in the list. Comparing addresses finds the place just
            // before r_left, where the header has crv.
            if (series == &alignmentLeft)
                text += separator + ClassicNumberText(curvature.GetItem(i));
            text += separator + ClassicNumberText((*series)[i]);
        }
        text += "\n";
    }
    return text;
}

} // namespace

// Dead reckoning: a left-rail point is the one before it plus the step between the frames, turned
// by course and pitch, and the right rail is set off from it by the track width. The frames must
// be taken in order, and an error in one carries on into all that follow.
VRailCoordinates ReckonRailCoordinates(const VCoordinateParameter& coordinates, const VParameter& width,
                                       const VParameter& course, const VParameter& pitch, const VParameter& roll)
{
    const std::size_t frames = coordinates.GetCount();
    VRailCoordinates rails;
    // Frame 0 keeps 1000 on each axis, so the coordinates are relative to an arbitrary origin. The
    // loop starts at 1 because it looks back one frame; with no frames the vectors stay empty.
    for (auto* series : {&rails.xLeft, &rails.yLeft, &rails.zLeft, &rails.xRight, &rails.yRight, &rails.zRight})
        series->assign(frames, 1000.0);
    for (std::size_t i = 1; i < frames; ++i)
    {
        const double ds = coordinates.GetItem(i) - coordinates.GetItem(i - 1);
        // From millimetres to metres: a width of 1520 gives 1.52.
        const double w = width.GetMeanAround(i, MEAN_WINDOW, coordinates) / 1000;
        const double theta = course.GetMeanAround(i, MEAN_WINDOW, coordinates) - COURSE_OFFSET;
        const double tau = pitch.GetMeanAround(i, MEAN_WINDOW, coordinates);
        const double kappa = roll.GetMeanAround(i, MEAN_WINDOW, coordinates);
        // At theta 0 a step of 0.5 m leaves x alone and lowers y by 0.5. The right rail then lies
        // w further along x, at a right angle to the step for any theta.
        rails.xLeft[i] = rails.xLeft[i - 1] + std::sin(theta) * ds;
        rails.yLeft[i] = rails.yLeft[i - 1] - std::cos(theta) * ds;
        rails.zLeft[i] = rails.zLeft[i - 1] + std::sin(tau) * ds;
        rails.xRight[i] = rails.xLeft[i] + std::cos(theta) * w;
        rails.yRight[i] = rails.yLeft[i] + std::sin(theta) * w;
        rails.zRight[i] = rails.zLeft[i] + std::sin(kappa) * w;
    }
    return rails;
}

// For each frame, the signed distance of its point (u, v) from the line through the points before
// and after it, times the scale. Distances along the track come from the coordinates, whatever u
// and v are. A frame whose chord lacks an end keeps 0.
std::vector<double> ChordOffsets(const VCoordinateParameter& coordinates, const std::vector<double>& u,
                                 const std::vector<double>& v, double before, double after, double scale)
{
    const std::size_t frames = coordinates.GetCount();
    std::vector<double> offsets(frames, 0.0);
    for (std::size_t i = 0; i < frames; ++i)
    {
        const double s = coordinates.GetItem(i);
        // For the pit chord at 100 m the ends are looked up at 97.3 and 114.3 m, for the alignment
        // chord at 95.9 and 117.4 m.
        const std::size_t h = coordinates.FindIndex(s - before, false);
        const std::size_t l = coordinates.FindIndex(s + after, false);
        if (h >= frames || l >= frames)
            continue;
        const VLineEquation chord = VLineEquation::FromTwoPoints({u.at(h), v.at(h)}, {u.at(l), v.at(l)});
        offsets[i] = scale * chord.SignedDistance({u.at(i), v.at(i)});
    }
    return offsets;
}

// Returns an empty text on success, else the failure with the path. The trip file is saved before
// the tables are written, so a table that cannot be written leaves the new channels stored.
std::wstring CalculateXyzOfTrip(const VFileName& trip, const std::vector<VPlanePoint>& referencePoints)
{
    VDataSet dataSet;
    if (!dataSet.OpenFile(trip, 2))
        return Failure(trip, L"Не удалось открыть файл");
    if (const auto missing = CheckNeededParameters(dataSet))
    {
        dataSet.CloseFile();
        return Failure(trip, *missing);
    }
    // Without operator marks every frame is unmarked.
    dataSet.Load(OP_MARKS);

    const VCoordinateParameter& coordinates = dataSet.GetAbsCoord();
    const std::size_t frames = coordinates.GetCount();
    const VRailCoordinates rails =
        ReckonRailCoordinates(coordinates, dataSet.GetParameter(WIDTH), dataSet.GetParameter(KURS),
                              dataSet.GetParameter(TANGAGE), dataSet.GetParameter(KREN));
    std::optional<std::pair<std::string, std::string>> diagnostics;
    if (!referencePoints.empty())
        diagnostics = FitPlan(rails, referencePoints);

    // The pit chords lie in the plane of distance and height, so the coordinates serve as u; the
    // alignment chords lie in the plan.
    std::vector<double> s(frames);
    for (std::size_t i = 0; i < frames; ++i)
        s[i] = coordinates.GetItem(i);
    // The scales turn metres into millimetres, halved for the pits and with the sign turned for
    // the right one: a distance of 0.004 m becomes 2 for the left pit, -2 for the right and 4 for
    // an alignment.
    const std::vector<double> chords[] = {
        ChordOffsets(coordinates, s, rails.zLeft, PIT_BEFORE, PIT_AFTER, 0.5 * 1000),
        ChordOffsets(coordinates, s, rails.zRight, PIT_BEFORE, PIT_AFTER, 0.5 * -1000),
        ChordOffsets(coordinates, rails.xLeft, rails.yLeft, ALIGNMENT_BEFORE, ALIGNMENT_AFTER, 1000),
        ChordOffsets(coordinates, rails.xRight, rails.yRight, ALIGNMENT_BEFORE, ALIGNMENT_AFTER, 1000),
    };

    for (std::size_t k = 0; k < std::size(STORED_CODES); ++k)
    {
        const std::int32_t code = STORED_CODES[k];
        // A channel that is absent or has another count is created with one value for each frame;
        // one that fits is overwritten in place. GetParameter is asked only after a load that
        // worked.
        if (!dataSet.Load(code) || dataSet.GetParameter(code).GetCount() != frames)
            dataSet.CreateMeasured(code, frames, 0);
        VParameter& parameter = dataSet.GetParameter(code);
        for (std::size_t i = 0; i < frames; ++i)
            parameter.GetItem(i) = static_cast<float>(chords[k][i]);
        // The values were written straight through GetItem, so the caches are reset and the code
        // marked as changed by hand, before the save.
        parameter.ResetCaches();
        dataSet.MarkChanged(code);
    }
    if (!dataSet.Save())
    {
        // Taken before the file is closed, so that closing cannot alter the text.
        const std::wstring reason = dataSet.GetLastError();
        dataSet.CloseFile();
        return Failure(trip, L"Не удалось сохранить файл: " + reason);
    }

    VFileName table = trip;
    table.SetExtension(L".csv");
    // Must come before CloseFile, since TableText still reads the coordinates, marks and curvature
    // from the data set.
    const std::string text = TableText(dataSet, rails, chords[2], chords[3]);
    dataSet.CloseFile();
    if (!WriteFileAtomically(WStringToUtf8(table.GetPath()), text))
        return Failure(trip, L"Не удалось сохранить файл: " + table.GetPath());
    if (diagnostics)
    {
        // For a trip named a the files beside it are a.csv, a_xy_left.csv and a_diff_left.csv; the
        // last two appear only when reference points were given.
        const std::wstring base = trip.GetPathWithoutExtension();
        for (const auto& [name, content] : {std::pair{base + L"_xy_left.csv", diagnostics->first},
                                            std::pair{base + L"_diff_left.csv", diagnostics->second}})
            if (!WriteFileAtomically(WStringToUtf8(name), content))
                return Failure(trip, L"Не удалось сохранить файл: " + name);
    }
    return std::wstring();
}

// False means that no trip was touched, because the reference points could not be read. True comes
// back even when trips failed, since others may have been rewritten, and the caller refreshes its
// list on it.
bool CalculateXyzOfFiles(wxWindow* parent, const std::vector<VFileName>& files)
{
    // Stays empty when the file choice is cancelled: the trips are then computed without the fit.
    std::vector<VPlanePoint> referencePoints;
    const auto chosen = ChooseFile({L"Выберите файл с эталонными точками", L"", L"", L"Файл CSV (*.csv)|*.csv",
                                    wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR, parent});
    if (chosen)
    {
        try
        {
            referencePoints = ReadReferencePoints(chosen->path);
        }
        catch (const VException& e)
        {
            VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
            ShowMessageBox(e.GetDescription(), L"Ошибка", wxOK | wxICON_ERROR, parent);
            return false;
        }
    }
    // One line for each failed trip; a failure does not keep the later files from being computed.
    std::wstring errors;
    for (const VFileName& file : files)
    {
        const std::wstring failure = CalculateXyzOfTrip(file, referencePoints);
        if (failure.empty())
            continue;
        VLogStream(LOG_LEVEL_ERROR) << failure;
        errors += (errors.empty() ? L"" : L"\n") + failure;
    }
    ReportOperationErrors(parent, errors, nullptr, false);
    return true;
}

void VAdminMainFrame::OnXyzCoordinates(wxCommandEvent&)
{
    UpdateSelection();
    const std::vector<VFileName> files = GetSelectedFiles();
    if (files.empty())
    {
        ShowNoFileSelected(this);
        return;
    }
    if (CalculateXyzOfFiles(this, files))
        fileList->Refresh();
}
