#include "dblib/errors/rowconflict.h"

#include "dblib/errors/enginefailure.h"

#include <algorithm>

namespace
{

const VRowConflictCode conflictCodes[] = {
    {isc_lock_conflict, VRowConflict::Lock},   {isc_deadlock, VRowConflict::Lock},
    {isc_update_conflict, VRowConflict::Lock}, {isc_lock_timeout, VRowConflict::Lock},
    {isc_unique_key_violation, VRowConflict::Key},
};

} // namespace

std::span<const VRowConflictCode> GetRowConflictCodes()
{
    return conflictCodes;
}

VRowConflict FindRowConflict(const std::vector<ISC_STATUS>& codes)
{
    VRowConflict found = VRowConflict::None;
    for (const ISC_STATUS code : codes)
        for (const VRowConflictCode& row : conflictCodes)
            if (row.code == code)
                found = std::max(found, row.conflict);
    return found;
}

VRowConflict FindRowConflict(const ISC_STATUS* status)
{
    return FindRowConflict(StatusCodes(status));
}

VRowConflict FindRowConflict(const VException& failure)
{
    const auto* engine = dynamic_cast<const VEngineException*>(&failure);
    return engine ? FindRowConflict(engine->GetCodes()) : VRowConflict::None;
}
