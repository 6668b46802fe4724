/*
 * Checks the database and transaction, makes the comparator and lets the caller's registration
 * fill it, then loads the ways and turns a position in the way box into the stored choice.
 */
#include "keeper/imports/vektoncomparecontext.h"

#include "baselib/core/exception.h"
#include "dblib/connection/database.h"
#include "keeper/imports/vektoncomparator.h"

#include <utility>

namespace
{

const VIBDatabase& Required(const std::shared_ptr<VIBDatabase>& database,
                             const std::shared_ptr<VIBTransaction>& transaction)
{
    if (!database || !transaction)
        throw NULL_POINTER_ERROR;
    return *database;
}

} // namespace

// The comparator is declared first in the class and so initialised first: Required sees both
// pointers before the next initialisers move them away.
VVektonCompareContext::VVektonCompareContext(std::shared_ptr<VIBDatabase> database,
                                             std::shared_ptr<VIBTransaction> transaction,
                                             const std::wstring& dataFolder,
                                             const VComparisonRegistration& registration)
    : comparator(std::make_unique<VVEKTON_Comparator>(Required(database, transaction), dataFolder)),
      database(std::move(database)), transaction(std::move(transaction)), dataFolder(dataFolder)
{
    if (registration)
        registration(*comparator);
}

VVektonCompareContext::~VVektonCompareContext() = default;

void VVektonCompareContext::LoadWays()
{
    ReadVektonWays(*database, dataFolder, ways);
}

void VVektonCompareContext::ChooseWay(int position)
{
    // The position is resolved against the pairs LoadWays read, so LoadWays has to run before it.
    const VWayChoice choice = WayChoiceAt(position, ways.pairs);
    WayFilter = choice.filter;
    chosenDirectionCode = choice.directionCode;
    chosenWayCode = choice.wayCode;
}
