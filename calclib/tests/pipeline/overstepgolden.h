#pragma once

// Reviewed overstep lists: frame stages (frames in, oversteps out) are run over a stream, every
// overstep they release is printed as one line, and the text is compared with a reviewed file
// under calclib/tests/pipeline/golden/.

#include "baselib/dataflow/dataflow.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class VBasicOverstep;
class VLiveParameter;

using VOverstepStage = VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>;
// A stage with the name its section of the list carries.
using VNamedOverstepStage = std::pair<std::string, std::unique_ptr<VOverstepStage>>;

// "coordinate type degree value length restriction | comments | exclusion", tab-separated; the
// restriction and speeds as "пасс/груз/порож" texts, "-" where there is none.
std::string PrintOverstep(const VBasicOverstep& overstep);

// Feeds every frame to each stage as a chain does (Put, then what is ready), flushes the stages
// after the first frame at or beyond each of the boundaries (ascending coordinates, as at
// kilometre and division boundaries), ends and then flushes them after the last frame, as the
// composite does, and prints what each released, in order: a "# name" line before each stage's oversteps.
std::string PrintOversteps(std::vector<VNamedOverstepStage>& stages,
                           const std::vector<boost::shared_ptr<VLiveParameter>>& frames,
                           const std::vector<double>& boundaries = {});

// The reviewed list of the file (relative to the golden folder); an empty string when it is missing.
std::string ReadGoldenList(const std::string& name);
// Writes the list into the temporary folder as "<name>.<process id>.actual", for review or for
// replacing the reviewed file when a change of the oversteps is intended; its path.
std::string WriteActualList(const std::string& name, const std::string& text);
