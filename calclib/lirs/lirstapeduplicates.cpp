#include "calclib/lirs/lirsprocessor.h"

#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "calclib/dataset/dataset.h"
#include "t6flib/datafile/picture.h"
#include "t6flib/multidata/multidata.h"

#include <algorithm>

namespace {

constexpr int DUPLICATE_SIDE = 2000;
// The most kilometres walked: the repair section comes from the outside store too, and a section
// of absurd kilometres would log a missing picture for each of billions of them.
constexpr std::int64_t LONGEST_SECTION = 10000;

} // namespace

void VLIRS_Processor::WriteTapeDuplicates()
{
    std::int32_t first = 0;
    std::int32_t last = 0;
    if (HasRepairSection())
    {
        first = GetRepairSection().startKm;
        last = GetRepairSection().endKm;
    }
    else
    {
        const VTemplateParameter<double>& absCoord = dataSet->GetAbsCoord();
        if (absCoord.GetCount() == 0)
            return;
        first = dataSet->GetAprinfo().GetRealCoord(absCoord.GetItem(0)).km;
        last = dataSet->GetAprinfo().GetRealCoord(absCoord.GetItem(absCoord.GetCount() - 1)).km;
        // A trip towards falling kilometres has them the other way round.
        if (first > last)
            std::swap(first, last);
    }
    if (std::int64_t(last) - first >= LONGEST_SECTION)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Дубликаты лент не выгружены: участок с " << first << L" по " << last
                                    << L" км слишком длинный";
        statusCodes.insert(STATUS_NO_TAPE_PICTURE);
        return;
    }
    const VMultiData& store = dataSet->GetRepairEstimation();
    bool missing = false;
    for (std::int64_t km = first; km <= last; ++km)
    {
        const VPicture& picture = store.GetPicture(L"grkfpo.tapedup." + std::to_wstring(km));
        const std::wstring name = (ClassicFormat(L"tapedup_%d.jpg") % km).str();
        if (picture.image.empty() || !SaveImage(picture, name, DUPLICATE_SIDE))
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Отсутствует графический дубликат ленты для " << km << L" км";
            missing = true;
            continue;
        }
        AddBlockFile(static_cast<std::int32_t>(km), name, L"Файл дубликатов лент ГРК", L"jpg", L"Изображение");
    }
    if (missing)
        statusCodes.insert(STATUS_NO_TAPE_PICTURE);
}
