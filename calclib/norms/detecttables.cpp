#include "calclib/norms/detecttables.h"

#include "calclib/norms/penaltytables.h"

VDetectTables::VDetectTables()
    // In slot order; a failure in one destroys the tables already filled.
    : tables{WidenPenaltyRows(),
             NarrowPenaltyRows(),
             NarrowConcretePenaltyRows(),
             DistortionPenaltyRows(),
             ShortDistortionPenaltyRows(),
             PitPenaltyRows(),
             LevelPenaltyRows(),
             SparePenaltyRows(),
             RichPenaltyRows()}
{
}

void VDetectTables::Assign(const VDetectTables& other)
{
    // Copied whole before anything is replaced, so a failed copy leaves the tables as they were.
    std::array<VPenaltyTable, PENALTY_SLOT_COUNT> copy = other.tables;
    tables.swap(copy);
}

void InstallDetectTables()
{
    VSingleton<VDetectTables>::Instance().SetLoaded(true);
}
