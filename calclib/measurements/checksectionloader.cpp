/*
 * Replaces one trip's rows in the check section table with its control section oversteps, one
 * insert per record. The old rows are cleared first, then the list is loaded and written in its
 * own order. The first failure ends the work and its text is returned; an empty text means
 * success, also for a list without records. The transaction is left open for the caller to close.
 */
#include "calclib/measurements/checksectionloader.h"

#include "calclib/dataset/dataset.h"
#include "calclib/measurements/loaderframe.h"
#include "calclib/measurements/sqlrowbuilder.h"
#include "calclib/oversteps/controloversteps.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/parameters/parametercodes.h"

#include <algorithm>

namespace
{

const char* const CHECK_SECTIONS_TABLE = "msr_check_sections";
constexpr int DECIMALS = 6;

// In norm by the verdict of its code; a record of another class has no verdict and counts as in
// norm, as the codes without a rule do.
bool IsValid(const VBasicOverstep& overstep)
{
    // The cast gives nullptr for another class, so it is tested before the verdict is asked for.
    const auto* section = dynamic_cast<const VControlSectionOverstep*>(&overstep);
    return section == nullptr || section->IsInNorm();
}

} // namespace

std::wstring AddCheckSections(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                              boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progressBox)
{
    VLoaderProgress progress(progressBox);
    progress.Start(L"Очистка таблицы контрольных участков");
    if (std::wstring failure = ClearTripRows(*database, transaction, CHECK_SECTIONS_TABLE, trailId); !failure.empty())
        return failure;

    progress.Show(L"Загрузка контрольных участков");
    // No look at the file's channels here: a list that does not load is a failure, whatever the
    // reason.
    if (!dataSet->Load(CONTROL_SECTION_OVERSTEP))
        return dataSet->GetLastError();

    const VOverstepList& list = dataSet->GetOverstepList(CONTROL_SECTION_OVERSTEP);
    progress.BeginItems(L"Экспорт отступлений по контрольным участкам", static_cast<int>(list.GetCount()));
    progress.Update();
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        const VBasicOverstep& overstep = *list.GetItem(i);
        // A new builder for each record, so no column carries over.
        VSqlRowBuilder row;
        row.Reset(CHECK_SECTIONS_TABLE);
        row.AddInt("msr_trail_id", trailId);
        // The section along the coordinate, as the way's sections run, whichever way the trip ran.
        row.AddDouble("start_abs", std::min(overstep.GetStart(), overstep.GetEnd()), DECIMALS);
        // A section recorded from 1200 to 1000 is stored with start 1000 and end 1200.
        row.AddDouble("end_abs", std::max(overstep.GetStart(), overstep.GetEnd()), DECIMALS);
        row.AddDouble("val", overstep.GetValue(), DECIMALS);
        row.AddDouble("norma", overstep.GetNorma(), DECIMALS);
        row.AddInt("valid", IsValid(overstep) ? 1 : 0);
        // The overstep's code serves as the type id without conversion, so the two numberings must
        // agree.
        row.AddInt("enu_oversteps_type_id", overstep.GetCode());
        row.AddVersion("prog_version");
        if (std::wstring failure = InsertRow(*database, transaction, row); !failure.empty())
            return failure;
        progress.Step();
    }
    return std::wstring();
}
