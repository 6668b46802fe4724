// Writes the seed corpus of each fuzz target of the chart library into <folder>/<target>/.
#include "grlib/fuzz/curvecommentsfuzz.h"
#include "grlib/fuzz/dbchartnodefuzz.h"
#include "grlib/fuzz/layoutfuzz.h"
#include "grlib/fuzz/pngimagefuzz.h"
#include "grlib/fuzz/reporttemplatefuzz.h"
#include "grlib/fuzz/scalelistfuzz.h"
#include "grlib/fuzz/sourcecallfuzz.h"

int main(int argc, char** argv)
{
    // Each pair joins a target's folder name with the function that makes its seeds, passed
    // uncalled. A new target gets no corpus from this tool until its pair is added here. The exit
    // code is what WriteSeedCorpus returns.
    return WriteSeedCorpus(argc, argv, {{"scalelist", MakeScaleListSeeds}, {"layout", MakeLayoutSeeds},
                                        {"dbchartnode", MakeDBChartNodeSeeds}, {"pngimage", MakePngImageSeeds},
                                        {"curvecomments", MakeCurveCommentsSeeds}, {"sourcecall", MakeSourceCallSeeds},
                                        {"reporttemplate", MakeReportTemplateSeeds}});
}
