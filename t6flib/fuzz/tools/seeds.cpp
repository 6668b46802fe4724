// Writes the seed corpus of each fuzz target into <folder>/<target>/.
#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/keytreefuzz.h"

int main(int argc, char** argv)
{
    return WriteSeedCorpus(argc, argv,
                           {{"tripfile", MakeTripFileSeeds}, {"tripfilesave", MakeTripFileSeeds},
                            {"multidata", MakeMultiDataSeeds}, {"keytreejson", MakeKeyTreeJsonSeeds},
                            {"keytreexml", MakeKeyTreeXmlSeeds}, {"keytreeini", MakeKeyTreeIniSeeds}});
}
