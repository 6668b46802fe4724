// Writes the seed corpus of each fuzz target of the calculation library into <folder>/<target>/.
#include "calclib/fuzz/datasetfuzz.h"
#include "calclib/fuzz/historyfuzz.h"

int main(int argc, char** argv)
{
    return WriteSeedCorpus(argc, argv, {{"history", MakeHistorySeeds}, {"dataset", MakeDataSetSeeds}});
}
