#include "calclib/assembly/kmmaxspeedcalculator.h"

#include "baselib/log/log.h"
#include "baselib/tables/overstepgroups.h"
#include "calclib/oversteps/livekmdata.h"

void VKmMaxSpeedCalculator::Put(const boost::shared_ptr<VLiveKmData>& record)
{
    const int grade = record->GetMainGrade();
    VLogStream(LOG_LEVEL_DEBUG) << record->km << L" " << record->GetSetSpeeds().GetMaxSpeed() << L" " << grade << L" "
                                << record->GetCategoryScore(MAIN_CATEGORY_CODES) << L" "
                                << record->GetCategoryText(MAIN_CATEGORY_CODES);
    if (grade == 5)
        result[record->km] = record->GetSetSpeeds();
}
