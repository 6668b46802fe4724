#include "keeper/rmnk/railsteps.h"

#include "keeper/rmnk/rmnksteps.h"

std::vector<VRmnkStep> RmnkRailSteps()
{
    VRmnkStep straight;
    straight.name = "RMNK_ImportLSide";
    straight.file = L"LRR.00.xml";
    straight.table = L"lrr";
    straight.target = "APR_STRAIGHT_SIDE";
    straight.wayField = "put_nom";
    straight.period = true;
    straight.fields = RmnkSectionFields({});
    // A bad start kilometre goes to the journal alone.
    straight.fields[0].logged = false;
    straight.constants = {{"enu_side_id", VIBField::FromLong(-1)}};
    straight.kmColumn = "start_km";
    straight.mColumn = "start_m";
    straight.summary = L"участков с левой рихтовочной нитью: %1% из %2%";

    VRmnkStep longRails;
    longRails.name = "RMNK_ImportLongRails";
    longRails.file = L"NAKL.00.xml";
    longRails.table = L"nakl";
    longRails.entity = L"nakl_lr";
    longRails.target = "APR_LONG_RAILS";
    longRails.wayField = "put_nom";
    longRails.period = true;
    longRails.fields = RmnkSectionFields({});
    // The welded rail rows of the table the bolt-hole step reads too.
    longRails.skipField = "type";
    longRails.skipValue = L"2";
    longRails.keepsValue = true;
    longRails.constants = {{"num", VIBField::FromText(L" ")},
                           {"rowstamp", VIBField::FromInt64(0)},
                           {"bpd_id", VIBField::FromLong(0)}};
    // A rail on one thread only would be a false section: both threads or neither.
    longRails.twinColumn = "enu_side_id";
    longRails.twinValues = {VIBField::FromLong(1), VIBField::FromLong(-1)};
    longRails.summary = L"бесстыковых путей: %1% из %2%";

    return {straight, longRails};
}

VRmnkStepResult RMNK_ImportLSide(VRmnkImportContext& context, VRmnkStepCounters& counters)
{
    return RunRmnkStep(context, counters, FindRmnkStep("RMNK_ImportLSide"));
}

VRmnkStepResult RMNK_ImportLongRails(VRmnkImportContext& context, VRmnkStepCounters& counters)
{
    return RunRmnkStep(context, counters, FindRmnkStep("RMNK_ImportLongRails"));
}
