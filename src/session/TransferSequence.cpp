/*
 * Runs a list of transfer steps through advance(). The first steps run at once; a step returning
 * Next stops the loop, sets waiting_ and asks the scheduler for a later tick(). Each tick compares
 * the serial with the one recorded at start, and a change ends the sequence as Cancelled.
 * generation_ moves on at every start, stop and end, so advance can tell that a step replaced or
 * stopped the sequence while running. end() reports exactly once; stop() reports nothing.
 */
#include "session/TransferSequence.h"

#include <utility>

namespace kelvora {

TransferSteps Joined(TransferSteps first, const TransferSteps& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

TransferSequence::TransferSequence(std::function<void()> schedule, std::function<unsigned()> serial)
    : schedule_(std::move(schedule)), serial_(std::move(serial))
{
}

bool TransferSequence::start(TransferSteps steps, std::function<void(SequenceEnd)> ended)
{
    if (running_)
        return false;
    steps_ = std::move(steps);
    ended_ = std::move(ended);
    next_ = 0;
    ++generation_;
    begun_ = serial_();
    running_ = true;
    waiting_ = false;
    advance();
    return true;
}

void TransferSequence::tick()
{
    if (!running_ || !waiting_)
        return;
    waiting_ = false;
    // waiting_ is cleared first, so a repeated or late tick after this one does nothing.
    if (serial_() != begun_)
        return end(SequenceEnd::Cancelled);
    advance();
}

void TransferSequence::stop()
{
    ++generation_;
    running_ = false;
    waiting_ = false;
    steps_.clear();
    ended_ = nullptr;
}

void TransferSequence::advance()
{
    while (running_ && next_ < steps_.size()) {
        // The step may stop this sequence while it runs: it runs from a copy.
        const TransferStep step = steps_[next_++];
        if (step.wanted && !step.wanted())
            continue;
        const unsigned generation = generation_;
        const StepResult result = step.run();
        if (generation != generation_)
            return; // the step stopped this sequence (and may have started another)
        switch (result) {
        case StepResult::Next:
            // Next on the last step finishes at once without asking the scheduler for a tick.
            if (next_ == steps_.size())
                return end(SequenceEnd::Finished);
            waiting_ = true;
            schedule_();
            return;
        case StepResult::NextNow:
            break;
        case StepResult::Done:
            return end(SequenceEnd::Finished);
        case StepResult::Failed:
            return end(SequenceEnd::Failed);
        }
    }
    // Reached when the remaining steps are all unwanted or the list is empty; running_ prevents a
    // second end.
    if (running_)
        end(SequenceEnd::Finished);
}

void TransferSequence::end(SequenceEnd how)
{
    ++generation_;
    running_ = false;
    waiting_ = false;
    steps_.clear();
    // The callback is moved out before it runs, so a callback that starts a new sequence keeps its
    // own ended_, and this one cannot fire twice.
    auto ended = std::move(ended_);
    ended_ = nullptr;
    if (ended)
        ended(how);
}

} // namespace kelvora
