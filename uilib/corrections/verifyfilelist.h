#pragma once

// The phasing checks of one trip, built from its detection options, with the trip's data set.

#include "calclib/parameters/indexlist.h"
#include "uilib/corrections/verifyparameter.h"

#include <boost/shared_ptr.hpp>

#include <memory>

class VAUIProgressDialog;
class VDataSet;

class VVerifyFileList : public VIndexList<std::shared_ptr<VVerifyFile>>
{
public:
    // The checks of the trip: loads the channels, then the three gauge channels against the gauge
    // WIDTH_SOURCE names, then the three plan channels against the one PLAN_TRUSTED_DATA names,
    // each group in ascending code order. Replaces the checks held before.
    void Build(const boost::shared_ptr<VDataSet>& dataSet, const std::shared_ptr<VAUIProgressDialog>& progress);
    // Asks every check whose codes were changed in the data set to compute again.
    void MarkAffected();
    // Computes, in list order, every check that needs it, until the progress asks to stop.
    void ComputeMarked(const std::shared_ptr<VAUIProgressDialog>& progress, bool full);
    // Writes the data set into its own file, then closes the file; false with the data set's
    // last error when the save failed, the file left open and the changes kept for another try.
    bool Save();

    const boost::shared_ptr<VDataSet>& GetDataSet() const { return dataSet; }

private:
    boost::shared_ptr<VDataSet> dataSet;
};
