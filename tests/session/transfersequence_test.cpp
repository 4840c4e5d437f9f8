// The driver of a transfer's steps: one step at a time, the cancel check before each deferred
// step, a failing step stops the rest, the end is reported once.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "session/TransferSequence.h"

using namespace kelvora;

namespace {

// A sequence whose scheduler is a flag the test fires, whose serial the test moves, and whose
// steps write what they do into a log.
class Sequence : public ::testing::Test {
protected:
    TransferStep step(const std::string& name, StepResult result = StepResult::Next)
    {
        return {[this, name, result] {
            log.push_back(name);
            return result;
        }};
    }
    void begin(TransferSteps steps)
    {
        ASSERT_TRUE(sequence.start(std::move(steps), [this](SequenceEnd how) { ends.push_back(how); }));
    }
    // The scheduler's deferral passes (when a step waits for it).
    void fire()
    {
        if (!armed)
            return;
        armed = false;
        sequence.tick();
    }

    bool armed = false;
    unsigned serial = 7;
    TransferSequence sequence{[this] { armed = true; }, [this] { return serial; }};
    std::vector<std::string> log;
    std::vector<SequenceEnd> ends;
};

TEST_F(Sequence, FirstStepRunsAtOnceAndEachLaterOneAfterTheDeferral)
{
    begin({step("show"), step("send"), step("last")});
    EXPECT_EQ(log, std::vector<std::string>{"show"});
    EXPECT_TRUE(armed);
    fire();
    EXPECT_EQ(log, (std::vector<std::string>{"show", "send"}));
    EXPECT_TRUE(ends.empty());
    EXPECT_TRUE(sequence.running());
    fire();
    EXPECT_EQ(log, (std::vector<std::string>{"show", "send", "last"}));
    EXPECT_EQ(ends, std::vector<SequenceEnd>{SequenceEnd::Finished});
    EXPECT_FALSE(sequence.running());
    EXPECT_FALSE(armed); // nothing left to wait for
}

TEST_F(Sequence, NextNowRunsTheFollowingStepInTheSameTick)
{
    begin({step("show"), step("send styles", StepResult::NextNow), step("show programs"), step("send programs")});
    fire();
    EXPECT_EQ(log, (std::vector<std::string>{"show", "send styles", "show programs"}));
    fire();
    EXPECT_EQ(log.back(), "send programs");
}

TEST_F(Sequence, StepNotWantedIsPassedOverWhenItComesUp)
{
    bool styles = true;
    TransferStep sendStyles = step("send styles");
    sendStyles.wanted = [&] { return styles; };
    begin({step("show"), sendStyles, step("programs")});
    styles = false; // decided when the step comes up, not when the sequence starts
    fire();
    EXPECT_EQ(log, (std::vector<std::string>{"show", "programs"}));
}

TEST_F(Sequence, CancelBetweenStepsRunsNoFurtherStepAndIsReportedOnce)
{
    const std::vector<std::string> all = {"show", "send", "last"};
    // Cancelled before each deferred step in turn.
    for (std::size_t cancelAfter = 1; cancelAfter <= 2; ++cancelAfter) {
        SCOPED_TRACE(cancelAfter);
        log.clear();
        ends.clear();
        begin({step("show"), step("send"), step("last")});
        for (std::size_t k = 1; k < cancelAfter; ++k)
            fire();
        ++serial;
        fire();
        fire();
        EXPECT_EQ(log, std::vector<std::string>(all.begin(), all.begin() + std::ptrdiff_t(cancelAfter)));
        EXPECT_EQ(ends, std::vector<SequenceEnd>{SequenceEnd::Cancelled});
        EXPECT_FALSE(sequence.running());
    }
}

TEST_F(Sequence, SerialMovedBeforeTheStartIsNoCancel)
{
    ++serial;
    begin({step("show"), step("send")});
    fire();
    EXPECT_EQ(log, (std::vector<std::string>{"show", "send"}));
    EXPECT_EQ(ends, std::vector<SequenceEnd>{SequenceEnd::Finished});
}

TEST_F(Sequence, FailingStepStopsTheRestAndReportsTheFailure)
{
    struct Case {
        const char* what;
        TransferSteps steps;
        std::vector<std::string> run;
    };
    const Case cases[] = {
        {"first", {step("refused", StepResult::Failed), step("send")}, {"refused"}},
        {"later", {step("show"), step("no file", StepResult::Failed), step("send")}, {"show", "no file"}},
        {"within the tick", {step("show"), step("send", StepResult::NextNow), step("no file", StepResult::Failed), step("more")},
         {"show", "send", "no file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        ends.clear();
        begin(c.steps);
        fire();
        fire();
        EXPECT_EQ(log, c.run);
        EXPECT_EQ(ends, std::vector<SequenceEnd>{SequenceEnd::Failed});
        EXPECT_FALSE(sequence.running());
    }
}

TEST_F(Sequence, DoneEndsBeforeTheRemainingStepsAndFinishedIsReportedOnce)
{
    begin({step("show"), step("send", StepResult::Done), step("never")});
    fire();
    fire();
    sequence.tick(); // a late tick of the scheduler
    EXPECT_EQ(log, (std::vector<std::string>{"show", "send"}));
    EXPECT_EQ(ends, std::vector<SequenceEnd>{SequenceEnd::Finished});
}

TEST_F(Sequence, SecondStartWhileRunningIsRefusedAndANewOneRunsAfterTheEnd)
{
    begin({step("show"), step("send")});
    EXPECT_FALSE(sequence.start({step("other")}));
    fire();
    EXPECT_EQ(log, (std::vector<std::string>{"show", "send"}));
    // The end report may start the next sequence.
    ASSERT_TRUE(sequence.start({step("again", StepResult::Done)}, [this](SequenceEnd) {
        sequence.start({step("from the report", StepResult::Done)});
    }));
    EXPECT_EQ(log, (std::vector<std::string>{"show", "send", "again", "from the report"}));
}

TEST_F(Sequence, StoppedSequenceRunsAndReportsNothingMore)
{
    begin({step("show"), step("send")});
    sequence.stop();
    sequence.tick();
    EXPECT_EQ(log, std::vector<std::string>{"show"});
    EXPECT_TRUE(ends.empty());
    // A step that stops its own sequence (the window closes under it) ends it there.
    log.clear();
    begin({{[this] {
               log.push_back("closing");
               sequence.stop();
               return StepResult::NextNow;
           }},
           step("after")});
    EXPECT_EQ(log, std::vector<std::string>{"closing"});
    EXPECT_FALSE(sequence.running());
    EXPECT_TRUE(ends.empty());
}

} // namespace
