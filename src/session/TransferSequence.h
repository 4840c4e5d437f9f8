// A transfer written as a list of steps, each showing or sending one thing, run one at a time by
// one driver: the first step at once, each later one after the deferral of the window's
// scheduler. Before each deferred step the driver asks whether the transfer was stopped since it
// began (a Cancel, a failed transfer, a lost output: the MIDI state's transfer serial moved on);
// a stopped or failed sequence runs none of its remaining steps. The end is reported once.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace kelvora {

enum class StepResult {
    Next,    // the following step, after the deferral
    NextNow, // the following step at once
    Done,    // the sequence ends here
    Failed,  // the sequence stops here (the step has told the user why)
};

enum class SequenceEnd { Finished, Cancelled, Failed };

struct TransferStep {
    std::function<StepResult()> run;
    // Asked when the step comes up; false passes the step over (empty: always run).
    std::function<bool()> wanted = {};
};

using TransferSteps = std::vector<TransferStep>;

// The steps of first, then those of then.
TransferSteps Joined(TransferSteps first, const TransferSteps& then);

class TransferSequence {
public:
    // schedule(): the scheduler runs tick() once, after its deferral.
    // serial(): the MIDI state's transfer serial; a change stops the sequence.
    TransferSequence(std::function<void()> schedule, std::function<unsigned()> serial);

    // Runs steps (the first at once); ended gets the end. False, running nothing, while another
    // sequence is under way.
    bool start(TransferSteps steps, std::function<void(SequenceEnd)> ended = {});
    // The deferral has passed: the cancel check, then the next step.
    void tick();
    // Drops the sequence without running or reporting anything more (the window goes).
    void stop();
    bool running() const { return running_; }

private:
    // Runs steps from next_ until one waits for the deferral or the sequence ends.
    void advance();
    void end(SequenceEnd how);

    std::function<void()> schedule_;
    std::function<unsigned()> serial_;
    TransferSteps steps_;
    std::function<void(SequenceEnd)> ended_;
    std::size_t next_ = 0;
    unsigned begun_ = 0;
    unsigned generation_ = 0; // moves on with every start and end
    bool running_ = false;
    bool waiting_ = false;
};

} // namespace kelvora
