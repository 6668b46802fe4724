// Writes the seed corpus of each fuzz target of the live library into <folder>/<target>/.
#include "live/fuzz/controlmessagefuzz.h"
#include "live/fuzz/coordrequestfuzz.h"
#include "live/fuzz/inmreplayfuzz.h"
#include "live/fuzz/pprchannelfuzz.h"
#include "live/fuzz/routemchfuzz.h"
#include "live/fuzz/sectiontailfuzz.h"
#include "live/fuzz/settingsfilefuzz.h"
#include "live/fuzz/tripsectionfuzz.h"

int main(int argc, char** argv)
{
    // Each pair joins a target's name, which becomes its subfolder, to the function that makes its
    // seeds. A target without a pair here gets no seeds from this tool, so a new one needs both a
    // line below and its header above. The result becomes the exit code.
    return WriteSeedCorpus(argc, argv,
                           {{"inminfo", MakeInmInfoSeeds},
                            {"inmreplay", MakeInmReplaySeeds},
                            {"coordrequest", MakeCoordRequestSeeds},
                            {"controlmessage", MakeControlMessageSeeds},
                            {"settingsfile", MakeSettingsFileSeeds},
                            {"tripsection", MakeTripSectionSeeds},
                            {"pprchannel", MakePprChannelAnswerSeeds},
                            {"routemch", MakeRouteMchSeeds},
                            {"sectiontail", MakeSectionTailSeeds}});
}
