/*
 * Reflects a way coordinate about a centre by way of absolute coordinates: the way id is obtained,
 * both points are converted, and the reflected value is converted back. Each database step has its
 * own handler, which logs the failure and yields INVALID_WAY_COORD instead of letting the
 * exception out.
 */
#include "keeper/imports/mirrorcoord.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "dblib/functions/waycoordinates.h"

#include <exception>
#include <tuple>

namespace
{

// The text of the exception being handled; empty for one of no known kind.
std::wstring HandledErrorText()
{
    // Rethrows the current exception to sort it by type, so this may be called only from inside a
    // catch block; with no exception in flight, throw ends the program.
    try
    {
        throw;
    }
    catch (const VException& e)
    {
        return e.GetFullDescription();
    }
    catch (const std::exception& e)
    {
        return Utf8ToWString(e.what());
    }
    catch (...)
    {
        return L"";
    }
}

} // namespace

VWayCoord MirrorWayCoord(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                         const VMirrorWayId& wayId, const std::wstring& direction, const std::wstring& way,
                         const VWayCoord& point, const VWayCoord& centre)
{
    const auto logFailure = [&] {
        VLogStream(LOG_LEVEL_ERROR) << L"Невозможно получить симметричную координату для " << WayCoordToString(point)
                                    << L" относительно " << WayCoordToString(centre) << L" на пути " << way
                                    << L" направления " << direction;
    };
    // A conversion that fails leaves no position to mirror: a guessed 0 would give a wrong point.
    std::optional<std::wstring> id;
    double a = 0;
    double c = 0;
    try
    {
        id = wayId();
        if (id)
            std::tie(a, c) = QueryAbsCoordsFast(database, transaction, *id, point, centre);
    }
    catch (...)
    {
        logFailure();
        if (const std::wstring error = HandledErrorText(); !error.empty())
            VLogStream(LOG_LEVEL_ERROR) << error;
        return INVALID_WAY_COORD;
    }
    // Tested before a and c are compared: without an id both are still 0 and would pass for a
    // point on its centre, with nothing logged.
    if (!id)
    {
        logFailure();
        return INVALID_WAY_COORD;
    }
    if (a == c)
        return INVALID_WAY_COORD;
    try
    {
        // With the centre at 1500 and the point at 1200, 2 * 1500 - 1200 gives 1800, as far beyond
        // the centre.
        return QueryRealCoordFast(database, transaction, *id, 2 * c - a);
    }
    catch (...)
    {
        const std::wstring error = HandledErrorText();
        VLogStream(LOG_LEVEL_ERROR) << (error.empty() ? L"GetMirrorCoord unknown exception" : L"GetMirrorCoord: " + error);
    }
    return INVALID_WAY_COORD;
}
