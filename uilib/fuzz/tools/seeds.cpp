// Writes the seed corpus of each fuzz target of the user-interface library into <folder>/<target>/.
#include "uilib/fuzz/databaselistfuzz.h"
#include "uilib/fuzz/dbgridcsvfuzz.h"
#include "uilib/fuzz/optionsfilefuzz.h"
#include "uilib/fuzz/peerreplyfuzz.h"
#include "uilib/fuzz/ragapsfuzz.h"
#include "uilib/fuzz/raxmlfuzz.h"
#include "uilib/fuzz/routefilefuzz.h"
#include "uilib/fuzz/runimportfuzz.h"
#include "uilib/fuzz/triplistcachefuzz.h"

int main(int argc, char** argv)
{
    // Each name becomes the folder of one target's seeds, so the names must stay distinct. The
    // makers are handed over uncalled, and the result of WriteSeedCorpus is the exit code of the
    // program. A new target needs a pair here, or this tool writes no seeds for it.
    return WriteSeedCorpus(argc, argv,
                           {{"databaselist", MakeDatabaseListSeeds},
                            {"optionsfile", MakeOptionsFileSeeds},
                            {"peerreply", MakePeerReplySeeds},
                            {"ragaps", MakeRaGapsSeeds},
                            {"raxml", MakeRaXmlSeeds},
                            {"triplistcache", MakeTripListCacheSeeds},
                            {"trolleyrun", MakeTrolleyRunSeeds},
                            {"radioavionikarun", MakeRadioavionikaRunSeeds},
                            {"carrun", MakeCarRunSeeds},
                            {"routefile", MakeRouteFileSeeds},
                            {"dbgridcsv", MakeDBGridCsvSeeds}});
}
