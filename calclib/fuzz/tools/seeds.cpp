// Writes the seed corpus of each fuzz target of the calculation library into <folder>/<target>/.
#include "calclib/fuzz/aprinfoblockfuzz.h"
#include "calclib/fuzz/aprinfofilefuzz.h"
#include "calclib/fuzz/aprinfostorefuzz.h"
#include "calclib/fuzz/complexjointsfuzz.h"
#include "calclib/fuzz/avikonanswerfuzz.h"
#include "calclib/fuzz/curveblocksfuzz.h"
#include "calclib/fuzz/datasetfuzz.h"
#include "calclib/fuzz/discoveryanswerfuzz.h"
#include "calclib/fuzz/framedecoderfuzz.h"
#include "calclib/fuzz/functionparserfuzz.h"
#include "calclib/fuzz/historyfuzz.h"
#include "calclib/fuzz/inmfilefuzz.h"
#include "calclib/fuzz/jaggycsvfuzz.h"
#include "calclib/fuzz/jointdefectsfuzz.h"
#include "calclib/fuzz/jpeg12topngfuzz.h"
#include "calclib/fuzz/linemarksfuzz.h"
#include "calclib/fuzz/lirsfpofuzz.h"
#include "calclib/fuzz/overstepanalysisfuzz.h"
#include "calclib/fuzz/pprprofilefuzz.h"
#include "calclib/fuzz/pprseriesfuzz.h"
#include "calclib/fuzz/profilemarksfuzz.h"
#include "calclib/fuzz/tripblocksfuzz.h"
#include "calclib/fuzz/tripcopyfuzz.h"
#include "calclib/fuzz/zerolineblockfuzz.h"
#include "calclib/fuzz/zazorlistfuzz.h"
#include "calclib/fuzz/pictureanswerfuzz.h"

// The command line goes to WriteSeedCorpus untouched, and its result becomes the exit code, so the
// handling of arguments and errors lies there. This function adds only the table that ties a
// target name to the function making its seeds.
int main(int argc, char** argv)
{
    // The names are those of the sources in the targets folder, not of the functions: pprseries
    // goes with targets/pprseries.cpp, while its maker is MakePprSeriesAnswerSeeds. A renamed
    // target needs the same change here, and a new one needs both an entry and its include, or
    // this tool writes no seeds for it. The makers are passed as functions and not called here, so
    // none has run when WriteSeedCorpus starts. That matters because some do real work:
    // MakeTripCopySeeds, for one, writes scratch trip files.
    return WriteSeedCorpus(argc, argv, {{"history", MakeHistorySeeds},
                                        {"dataset", MakeDataSetSeeds},
                                        {"aprinfoblock", MakeAprinfoBlockSeeds},
                                        {"aprinfostore", MakeAprinfoStoreSeeds},
                                        {"tripcopy", MakeTripCopySeeds},
                                        {"tripblocks", MakeTripBlocksSeeds},
                                        {"framedecoder", MakeFrameDecoderSeeds},
                                        {"functionparser", MakeFunctionParserSeeds},
                                        {"overstepanalysis", MakeOverstepAnalysisSeeds},
                                        {"linemarks", MakeLineMarkSeeds},
                                        {"profilemarks", MakeProfileMarkSeeds},
                                        {"curveblocks", MakeCurveBlockSeeds},
                                        {"zerolineblock", MakeZeroLineBlockSeeds},
                                        {"jointdefects", MakeJointDefectsSeeds},
                                        {"complexjoints", MakeComplexJointsSeeds},
                                        {"jaggycsv", MakeJaggyCsvSeeds},
                                        {"zazorlist", MakeZazorListSeeds},
                                        {"pprprofileanswer", MakePprProfileAnswerSeeds},
                                        {"pprseries", MakePprSeriesAnswerSeeds},
                                        {"avikonanswer", MakeAvikonAnswerSeeds},
                                        {"discoveryanswer", MakeDiscoveryAnswerSeeds},
                                        {"jpeg12topng", MakeJpeg12ToPngSeeds},
                                        {"inmfile", MakeInmFileSeeds},
                                        {"lirsfpo", MakeLirsFpoSeeds},
                                        {"aprinfofile", MakeAprinfoFileSeeds},
                                        {"pictureanswer", MakePictureAnswerSeeds}});
}
