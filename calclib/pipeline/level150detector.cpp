#include "calclib/pipeline/level150detector.h"

#include "baselib/signal/overstepcondition.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/norms/overstepconditions.h"
#include "calclib/oversteps/leveloversteps.h"
#include "calclib/situation/situation.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Where the passport elevation itself reaches this, the level is not checked.
constexpr double PASSPORT_LEVEL_LIMIT = 150.0;
// Pieces shorter than this are dropped: restricting ones before the joining, the others after.
constexpr double MIN_PIECE_LENGTH = 5.0;

// The output holds level-150 oversteps only.
VLevel150Overstep& AsLevel150(const boost::shared_ptr<VBasicOverstep>& overstep)
{
    return static_cast<VLevel150Overstep&>(*overstep);
}

} // namespace

VLevel150OverstepDetector::~VLevel150OverstepDetector() { ReportUnprocessedData(L"VLevel150OverstepDetector"); }

void VLevel150OverstepDetector::Put(const boost::shared_ptr<VLiveParameter>& frame)
{
    const VPoint sample = GetSecondLevelSample(*frame);
    const VLevel150Condition near(true);
    const VLevel150Condition over(false);
    const VAnyOfCondition<VLevel150Condition, VLevel150Condition> either(near, over);
    if (!sample.IsValid() || !either.Test(sample.value, 1.0))
    {
        Flush();
        return;
    }
    findOver.Put(sample, over);
    findNear.Put(sample, near);
}

void VLevel150OverstepDetector::Flush()
{
    findOver.Flush();
    findNear.Flush();
    MakeOversteps();
}

void VLevel150OverstepDetector::MakeOversteps()
{
    const VSituation& situation = CheckedCurrentSituation();
    for (VFindExcess* finder : {&findNear, &findOver})
        for (; !finder->Empty(); finder->Pop())
        {
            const boost::shared_ptr<VExcess>& run = finder->Front();
            if (std::fabs(situation.GetPassportLevelNorm(run->GetMiddleCoordinate())) >= PASSPORT_LEVEL_LIMIT)
                continue;
            const auto overstep = boost::make_shared<VLevel150Overstep>(run);
            overstep->Recalculate(situation);
            outputQueue.push_back(overstep);
        }
    std::stable_sort(outputQueue.begin(), outputQueue.end(),
                     [](const boost::shared_ptr<VBasicOverstep>& a, const boost::shared_ptr<VBasicOverstep>& b) {
                         return a->GetAbsCoord() < b->GetAbsCoord();
                     });
    MergeOversteps();
}

void VLevel150OverstepDetector::MergeOversteps()
{
    const auto shortPiece = [](bool restricting) {
        return [restricting](const boost::shared_ptr<VBasicOverstep>& o) {
            return o->HasRestriction() == restricting && o->GetLength() < MIN_PIECE_LENGTH;
        };
    };
    std::erase_if(outputQueue, shortPiece(true));
    const auto closeToLimitPair = [](const boost::shared_ptr<VBasicOverstep>& a,
                                     const boost::shared_ptr<VBasicOverstep>& b) {
        return !a->HasRestriction() && !b->HasRestriction();
    };
    for (auto pair = std::adjacent_find(outputQueue.begin(), outputQueue.end(), closeToLimitPair);
         pair != outputQueue.end(); pair = std::adjacent_find(outputQueue.begin(), outputQueue.end(), closeToLimitPair))
    {
        AsLevel150(*pair).Join(AsLevel150(*std::next(pair)), CheckedCurrentSituation());
        outputQueue.erase(std::next(pair));
    }
    std::erase_if(outputQueue, shortPiece(false));
}
