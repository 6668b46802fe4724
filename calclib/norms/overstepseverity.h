#pragma once

// The order of oversteps by severity, used wherever the most severe of several oversteps is
// picked (the worst of a cluster, the representative of a group).

#include "calclib/oversteps/basicoverstep.h"

#include <boost/shared_ptr.hpp>

// True when a is less severe than b. Under "УТН-436/р" the first that differs decides: having a
// restriction, a lower restriction speed in some category (a missing one reads -1), the penalty,
// the value, then the length (the shorter one is the more severe), and last the centre. Under
// other documents the degree, then the value. Reads INSTRUCTION on each call.
struct VOverstepSeverityLess
{
    bool operator()(const VBasicOverstep& a, const VBasicOverstep& b) const;
    bool operator()(const boost::shared_ptr<VBasicOverstep>& a, const boost::shared_ptr<VBasicOverstep>& b) const
    {
        return (*this)(*a, *b);
    }
};
