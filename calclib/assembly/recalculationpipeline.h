#pragma once

// The recalculation chain on worker threads: the frame chain on one, the composites on the next
// ones (all three on one, or geometry alone and extra with service, or each on its own), the
// kilometre processor on the last one, the rater on the caller's thread, which then only makes
// the frames and takes the rated records. With sinks for the frames or the oversteps, which get
// them on the caller's thread right before the processor, the processor stays on the caller's
// thread too. From five workers on the frame chain runs in two parts, each on a thread of its
// own: the stages before its plan zero-line creator, which read only the a-priori part of the
// situation, and the creator with the stages after it (a chain without the creator stays whole).
// With two composite threads or more the geometry composite's frame children are split instead
// over them (three at most): the parts run before the last of them, which runs the three
// composites, and what their children released goes down with the frames and is handed on by the
// geometry composite in its order.
// Frames go from one to the next in blocks; with each step of the frame chain (what one frame put
// into it released) go the changes it made to the ride's marks, and with each frame the ride state
// the geometry composite set on it, so that every stage reads its situation as one thread would
// have it when the frame came, and the kilometre processor and the rater receive everything in
// the order of one thread.

#include "calclib/assembly/recalculationchain.h"

#include <cstddef>
#include <memory>

class VRecalculationPipeline
{
public:
    // The stages and the rater stay the chain's and outlive the pipeline; the threads start with
    // the first frame, each with the objects the calling thread has installed and a copy of its
    // situation of its own. The sinks get their items on the caller's thread.
    VRecalculationPipeline(VRecalculationStages& stages, VKmRater& rater, std::size_t workers,
                           VRecalculationSinks sinks = {});
    VRecalculationPipeline(const VRecalculationPipeline&) = delete;
    VRecalculationPipeline& operator=(const VRecalculationPipeline&) = delete;
    // Stops every thread and waits for it; what they still held is dropped.
    ~VRecalculationPipeline();

    // As VRecalculationChain::Put; a failure of a stage on a worker is thrown here or by Flush
    // once everything before it has reached the rater, as one thread would have thrown it. After
    // a failure the pipeline is stopped and takes nothing more. With the sinks' frameFailures a
    // failure on one frame goes there instead, in the same place, and the pipeline goes on.
    void Put(const VFramePtr& frame);
    // The frames waiting for a whole block go to the frame chain's thread now, as a block of
    // their own (what the stages make of them is the same as in a whole block), and after them
    // the frame chain hands on what its stages hold, as a step of its own.
    void HandHeld();
    void Flush();

private:
    class VImpl;
    std::unique_ptr<VImpl> impl;
};
