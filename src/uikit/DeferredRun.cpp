#include "uikit/DeferredRun.h"

#include "base/Notices.h"

namespace kelvora {

DeferredRun::DeferredRun(QObject* parent, const QString& timerName, std::function<void()> work,
                         std::function<void()> after)
    : QObject(parent), work_(std::move(work)), after_(std::move(after))
{
    timer_.setObjectName(timerName);
    timer_.setParent(this);
    timer_.setSingleShot(true);
    timer_.setInterval(10);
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
    notices_ = nullptr;
    timer_.start();
}

void DeferredRun::tick()
{
    if (work_)
        work_();
    if (notices_)
        notices_->SetStatus(Status::Clear);
    notices_ = nullptr;
    if (after_)
        after_();
}

} // namespace kelvora
