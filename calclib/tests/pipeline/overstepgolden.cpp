/*
 * Turns what frame stages release into text that can be compared with a stored list.
 * PrintOversteps drives the frames through the stages and PrintOverstep formats each overstep; the
 * remaining two functions load the expected text and save the actual one. The stages take the
 * frames in turn, but their lines are gathered separately, so the text has one section per stage
 * however the outputs interleave.
 */
#include "calclib/tests/pipeline/overstepgolden.h"

#include "baselib/text/strlib.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/oversteps/basicoverstep.h"

#include <boost/format.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

const std::filesystem::path GOLDEN_FOLDER = std::filesystem::path(SLEDIX_SOURCE_DIR) / "calclib" / "tests" / "pipeline" / "golden";

std::string OrDash(const std::wstring& text)
{
    return text.empty() ? "-" : WStringToUtf8(text);
}

} // namespace

std::string PrintOverstep(const VBasicOverstep& overstep)
{
    // ToString is asked of a defined restriction only; an undefined one becomes an empty text and
    // prints as a dash.
    const std::wstring restriction =
        overstep.GetRestriction().IsDefined() ? overstep.GetRestriction().ToString() : std::wstring();
    return (boost::format("%.2f\t%s\t%u\t%u\t%.2f\t%.2f\t%s\t%s\t%s\t%s") % overstep.GetAbsCoordExact() %
            OrDash(overstep.GetTypeText()) % overstep.GetType() % overstep.GetDegree() % overstep.GetValue() %
            overstep.GetLength() % OrDash(restriction) % OrDash(overstep.GetSpeeds().ToString()) %
            OrDash(overstep.JoinComments(L"; ")) % OrDash(overstep.GetExclReason()))
        .str();
}

std::string PrintOversteps(std::vector<VNamedOverstepStage>& stages,
                           const std::vector<boost::shared_ptr<VLiveParameter>>& frames,
                           const std::vector<double>& boundaries)
{
    std::vector<std::string> released(stages.size());
    // With `all` unset only what is Ready is taken, as during the data; with it set the stage is
    // emptied, which is done once, after the final Flush.
    const auto take = [&](std::size_t i, bool all) {
        VOverstepStage& stage = *stages[i].second;
        for (; all ? !stage.Empty() : stage.Ready(); stage.Pop())
            released[i] += PrintOverstep(*stage.Front()) + "\n";
    };
    auto boundary = boundaries.begin();
    for (const auto& frame : frames)
    {
        // Decided once per frame, ahead of the stage loop, so that all stages are flushed after
        // the same frame. With a boundary at 1000 and frames at 999.75, 1000 and 1000.25, that is
        // the frame at 1000.
        const bool crossed = boundary != boundaries.end() && frame->absCoord >= *boundary;
        if (crossed)
            ++boundary;
        for (std::size_t i = 0; i < stages.size(); ++i)
        {
            // The crossing frame goes in before the Flush, so it still belongs to the stretch
            // being closed.
            stages[i].second->Put(frame);
            if (crossed)
                stages[i].second->Flush();
            take(i, false);
        }
    }
    std::string text;
    for (std::size_t i = 0; i < stages.size(); ++i)
    {
        stages[i].second->End();
        stages[i].second->Flush();
        take(i, true);
        text += "# " + stages[i].first + "\n" + released[i];
    }
    return text;
}

std::string ReadGoldenList(const std::string& name)
{
    std::ifstream file(GOLDEN_FOLDER / name, std::ios::binary);
    std::ostringstream text;
    // A file that did not open has nothing to insert, so the text stays empty; a missing list and
    // an empty one look the same to the caller.
    text << file.rdbuf();
    return text.str();
}

std::string WriteActualList(const std::string& name, const std::string& text)
{
    // Beside the other scratch files, never in the working folder (a source tree, say); named by
    // the process, so that test runs of two checkouts at once never write into one file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / (name + "." + std::to_string(::getpid()) + ".actual");
    // The temporary stream closes at the end of this statement, so the file is written out before
    // its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}
