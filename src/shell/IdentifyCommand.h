// mnuIdentify: the identity request on the open output, one second of listening on the
// open input (the UI keeps running), then the decoded reply or what no reply means.
#pragma once

#include <QObject>
#include <memory>

#include "midi/Listener.h"

class QTimer;

namespace kelvora {

class frmMain;

class IdentifyCommand : public QObject {
    Q_OBJECT
public:
    explicit IdentifyCommand(frmMain& main);

    // Without an open input it says so and sends nothing; a click while waiting does nothing.
    void start();
    bool waiting() const;

private:
    void finish();

    frmMain& main_;
    std::unique_ptr<IdentityCheck> check_;   // while waiting
    QTimer* timer_ = nullptr;   // TimerIdentify
};

} // namespace kelvora
