// Writes the seed corpus of each fuzz target of the evaluation program into <folder>/<target>/.
#include "t6flib/fuzz/fuzzseeds.h"
// CSV tables to INM.
#include "admin/fuzz/sourcetablesfuzz.h"
// Accelerations.
#include "admin/fuzz/accelerationtablefuzz.h"
// XYZ coordinates.
#include "admin/fuzz/referencepointsfuzz.h"

int main(int argc, char** argv)
{
    return WriteSeedCorpus(argc, argv,
                           {
                               // CSV tables to INM.
                               {"tvematable", MakeTvemaTableSeeds},
                               {"infotranstable", MakeInfotransTableSeeds},
                               {"trolleytable", MakeTrolleyTableSeeds},
                               {"institutetable", MakeInstituteTableSeeds},
                               // Accelerations.
                               {"accelerationtable", MakeAccelerationTableSeeds},
                               // XYZ coordinates.
                               {"referencepoints", MakeReferencePointSeeds},
                           });
}
