/*
 * Builds a VGraphInfo over three synthetic trips. Each trip is written to disk first and then
 * opened as a data set, so the folder must be writable.
 */
#include "grlib/tests/elements/threetripinfo.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "baselib/platform/fspath.h"
#include "t6flib/files/filename.h"

#include <boost/make_shared.hpp>

#include <stdexcept>
#include <string>
#include <vector>

std::shared_ptr<VGraphInfo> MakeThreeTripInfo(const std::filesystem::path& folder, int current)
{
    std::vector<boost::shared_ptr<VDataSet>> trips;
    for (const std::string name : {"1.t6f", "2.t6f", "3.t6f"})
    {
        VSyntheticTripSpec spec;
        spec.length = 20;
        spec.codes = {ABS_COORD, SPEED};
        // A station trip: it opens without an a-priori description.
        spec.header.directionCode = 0;
        spec.header.stationCode = 77;
        const std::wstring path = FromFsPath(folder / name);
        WriteSyntheticTrip(path, spec);
        auto dataSet = boost::make_shared<VDataSet>();
        dataSet->Open(VFileName(path), 1);
        // A trip that did not open stops the setup here, by name, rather than surfacing later in a
        // drawing.
        if (!dataSet->IsOpen())
            throw std::runtime_error("the trip " + name + " does not open");
        trips.push_back(dataSet);
    }
    // Any negative index gives no current trip; otherwise it must be 0 to 2, as the subscript is
    // unchecked.
    return std::make_shared<VGraphInfo>(L"Уровень", trips, current < 0 ? nullptr : trips[current], L"Москва", L"1",
                                        L"14.05.2024");
}
