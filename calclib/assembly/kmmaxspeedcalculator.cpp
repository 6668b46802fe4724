/*
 * Reduces each kilometre record to a small rating and keeps set speeds per kilometre number, where
 * a later rating of grade 5 overwrites an earlier one.
 */
#include "calclib/assembly/kmmaxspeedcalculator.h"

#include "baselib/log/log.h"
#include "baselib/tables/overstepgroups.h"
#include "calclib/oversteps/livekmdata.h"

VKmMaxSpeedCalculator::VRating VKmMaxSpeedCalculator::Rate(const VLiveKmData& record)
{
    return {record.km, record.GetSetSpeeds(), record.GetMainGrade(), record.GetCategoryScore(MAIN_CATEGORY_CODES),
            record.GetCategoryText(MAIN_CATEGORY_CODES)};
}

void VKmMaxSpeedCalculator::Put(const boost::shared_ptr<VLiveKmData>& record)
{
    Put(Rate(*record));
}

void VKmMaxSpeedCalculator::Put(const VRating& rating)
{
    VLogStream(LOG_LEVEL_DEBUG) << rating.km << L" " << rating.setSpeeds.GetMaxSpeed() << L" " << rating.grade << L" "
                                << rating.score << L" " << rating.text;
    // Any other grade leaves the entry alone: 60 rated 5, then 100 rated 4, keeps 60.
    if (rating.grade == 5)
        result[rating.km] = rating.setSpeeds;
}
