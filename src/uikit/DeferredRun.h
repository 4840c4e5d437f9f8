// Two-pass run of a command that sends data: the first pass puts the status text up
// and arms a 10 ms single-shot timer; the timer's tick runs the work, clears the
// status text and then runs the optional follow-up. SequenceRun spaces the steps of a
// TransferSequence with the same timer.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <string>

#include "base/NoticeIds.h"
#include "session/TransferSequence.h"

namespace kelvora {

class Notices;

// A disarmed 10 ms single-shot timer named `name`, owned by `owner`, whose tick runs
// `handler` (a member function of owner or a callable).
template <class Owner, class Handler>
QTimer* MakeOneShotTimer(Owner* owner, const QString& name, Handler handler)
{
    auto* timer = new QTimer(owner);
    timer->setObjectName(name);
    timer->setSingleShot(true);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, owner, handler);
    return timer;
}

class DeferredRun : public QObject {
    Q_OBJECT
public:
    // timerName becomes the objectName of the timer ("Timer_0", "TimerCaricaSty_0").
    DeferredRun(QObject* parent, const QString& timerName, std::function<void()> work,
                std::function<void()> after = {});

    // First pass. Status::Clear arms the timer without a status text.
    void start(Notices& notices, Status statusCode = Status::Clear, const std::string& detail = {});
    // Arms the timer without touching the status line.
    void arm();
    bool pending() const { return timer_.isActive(); }
    void cancel() { timer_.stop(); }
    QTimer& timer() { return timer_; }

private:
    void tick();

    QTimer timer_;
    std::function<void()> work_;
    std::function<void()> after_;
    Notices* notices_ = nullptr;
};

// A step that puts the status text of what comes up (the next step sends it).
TransferStep ShowStatus(Notices& notices, Status what);

// The scheduler of a window's transfers: the steps of one TransferSequence at a time, spaced by
// a 10 ms single-shot timer named timerName; a move of `serial` (the MIDI state's transfer
// serial) stops the remaining steps.
class SequenceRun : public QObject {
    Q_OBJECT
public:
    SequenceRun(QObject* parent, const QString& timerName, const unsigned& serial);
    // A run no transfer stops (the restore of the previous run's windows).
    SequenceRun(QObject* parent, const QString& timerName) : SequenceRun(parent, timerName, never_) {}

    // False, running nothing, while another transfer of the window is under way.
    bool start(TransferSteps steps, std::function<void(SequenceEnd)> ended = {});
    bool running() const { return sequence_.running(); }
    // The window goes: no further step and no end report.
    void stop();

private:
    unsigned never_ = 0;
    QTimer timer_;
    TransferSequence sequence_;
};

} // namespace kelvora
