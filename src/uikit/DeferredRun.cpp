/*
 * Runs deferred work on single-shot timers of 10 ms, each a child of its run object. DeferredRun
 * remembers the Notices given to start(), so that its tick clears the status text after the work
 * and before the follow-up; arm() forgets them, so that its tick leaves the status line alone.
 * SequenceRun gives its TransferSequence the timer's start as the way to schedule each next step.
 */
#include "uikit/DeferredRun.h"

#include "base/Notices.h"

namespace kelvora {

namespace {
constexpr int kDeferMs = 10;

// A disarmed single-shot timer of kDeferMs named name, a child of owner.
void setUpTimer(QTimer& timer, QObject* owner, const QString& name)
{
    timer.setObjectName(name);
    timer.setParent(owner);
    timer.setSingleShot(true);
    timer.setInterval(kDeferMs);
}
} // namespace

DeferredRun::DeferredRun(QObject* parent, const QString& timerName, std::function<void()> work,
                         std::function<void()> after)
    : QObject(parent), work_(std::move(work)), after_(std::move(after))
{
    setUpTimer(timer_, this, timerName);
    connect(&timer_, &QTimer::timeout, this, &DeferredRun::tick);
}

void DeferredRun::start(Notices& notices, Status statusCode, const std::string& detail)
{
    notices_ = &notices;
    if (statusCode != Status::Clear)
        notices.SetStatus(statusCode, detail);
    timer_.start();
}

void DeferredRun::arm()
{
    // Drops a Notices left by an earlier start(), so that this tick leaves the status line as it
    // is.
    notices_ = nullptr;
    timer_.start();
}

void DeferredRun::tick()
{
    if (work_)
        work_();
    if (notices_)
        notices_->SetStatus(Status::Clear);
    // Reset before after_ runs, so that a start() made by the follow-up keeps its own Notices for
    // the next tick.
    notices_ = nullptr;
    if (after_)
        after_();
}

TransferStep ShowStatus(Notices& notices, Status what)
{
    return {[&notices, what] {
        notices.SetStatus(what);
        return StepResult::Next;
    }};
}

SequenceRun::SequenceRun(QObject* parent, const QString& timerName, const unsigned& serial)
    : QObject(parent), sequence_([this] { timer_.start(); }, [&serial] { return serial; })
{
    setUpTimer(timer_, this, timerName);
    connect(&timer_, &QTimer::timeout, this, [this] { sequence_.tick(); });
}

bool SequenceRun::start(TransferSteps steps, std::function<void(SequenceEnd)> ended)
{
    return sequence_.start(std::move(steps), std::move(ended));
}

void SequenceRun::stop()
{
    timer_.stop();
    sequence_.stop();
}

} // namespace kelvora
