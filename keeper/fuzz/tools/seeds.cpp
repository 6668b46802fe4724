// Writes the seed corpus of each fuzz target of the keeper library into <folder>/<target>/.
#include "keeper/fuzz/nstkmcomparefuzz.h"
#include "keeper/fuzz/rmnkcsvfuzz.h"
#include "keeper/fuzz/rmnkpackagefuzz.h"
#include "keeper/fuzz/rmnktablefuzz.h"
#include "keeper/fuzz/vektonadmfuzz.h"
#include "keeper/fuzz/vektonparksfuzz.h"
#include "keeper/fuzz/vektonrowsfuzz.h"
#include "keeper/fuzz/vektonwayidsfuzz.h"
#include "keeper/fuzz/vektonxmlfuzz.h"
#include "keeper/fuzz/vektonzipfuzz.h"
#include "keeper/fuzz/xmlcommandsfuzz.h"

int main(int argc, char** argv)
{
    // Pairs the name of each target, which is also the base name of its source under targets, with
    // the function that makes its seeds. The functions are handed over uncalled. A new target
    // needs its header included above and an entry here, or no folder of seeds is written for it.
    // What WriteSeedCorpus returns becomes the exit code of the tool.
    return WriteSeedCorpus(argc, argv,
                           {{"vektonxml", MakeVektonXmlSeeds},
                            {"vektonzip", MakeVektonZipSeeds},
                            {"vektonrows", MakeVektonRowsSeeds},
                            {"vektonadm", MakeVektonAdmSeeds},
                            {"vektonparks", MakeVektonParksSeeds},
                            {"rmnkpackage", MakeRmnkPackageSeeds},
                            {"rmnktable", MakeRmnkTableSeeds},
                             {"xmlcommands", MakeXmlCommandsSeeds},
                             {"nstkmcompare", MakeNstKmCompareSeeds},
                             {"rmnkcsv", MakeRmnkCsvSeeds},
                             {"vektonwayids", MakeVektonWayIdsSeeds}});
}
