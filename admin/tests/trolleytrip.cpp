/*
 * Writes a trip file in two passes over the same path. The synthetic writer first lays down the
 * coordinates, the marks and the base channels; the file is then reopened as a data set, its
 * channels are filled from fixed formulas and it is saved again. A failure to open, load or save
 * in the second pass throws with the data set's last error.
 */
#include "admin/tests/trolleytrip.h"

#include "baselib/core/exception.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"

#include <algorithm>
#include <cmath>

void WriteTrolleyTrip(const std::wstring& path, std::size_t frames, double start,
                      const std::vector<std::size_t>& marks, bool pitch, bool roll)
{
    VSyntheticTripSpec spec;
    spec.startCoordinate = start;
    // The writer makes two frames at least: a single frame keeps the coordinates of the first.
    spec.length = syntheticFrameStep * static_cast<double>(std::max<std::size_t>(frames, 2));
    spec.noiseScale = 0;
    spec.startCourse = 1.1;
    // A trip of a direction is a trip file only with its a-priori block.
    spec.aprinfoBlocks = {10};
    if (pitch)
        spec.codes.push_back(TANGAGE);
    // A mark is placed by coordinate, not by frame number: at 0.25 m a frame, frame 4 lies at
    // start + 1 m.
    for (const std::size_t frame : marks)
        spec.listItems[21].push_back({start + syntheticFrameStep * static_cast<double>(frame), 1});
    WriteSyntheticTrip(path, spec);

    VDataSet dataSet;
    if (!dataSet.OpenFile(VFileName(path), 2) || !dataSet.Load(ABS_COORD))
        throw VSimpleException(L"Не удалось открыть поездку тележки", path + L" " + dataSet.GetLastError());
    // With frames = 1 the writer was asked for two, so the counts differ and the coordinates are
    // made anew with one value, start.
    if (dataSet.GetAbsCoord().GetCount() != frames)
    {
        dataSet.GetAbsCoord().Create(frames, 1, start);
        dataSet.MarkChanged(ABS_COORD);
    }
    std::vector<std::int32_t> codes = {KURS, WIDTH};
    if (pitch)
        codes.push_back(TANGAGE);
    if (roll)
        codes.push_back(KREN);
    for (const std::int32_t code : codes)
    {
        VParameter& parameter = dataSet.CreateMeasured(code, frames, 0);
        for (std::size_t i = 0; i < frames; ++i)
        {
            const double x = static_cast<double>(i);
            // The last branch takes whatever code is not named above it, here TANGAGE; a further
            // code in the list needs a branch of its own.
            parameter.GetItem(i) = static_cast<float>(code == KURS    ? 1.11 + 0.05 * std::sin(x / 40)
                                                      : code == WIDTH ? 1520
                                                      : code == KREN  ? 0.02
                                                                      : 0.01 * std::sin(x / 30));
        }
        parameter.ResetCaches();
        dataSet.MarkChanged(code);
    }
    if (!dataSet.Save())
        throw VSimpleException(L"Не удалось сохранить поездку тележки", dataSet.GetLastError());
    dataSet.CloseFile();
}
