// mnuIdentify: the identity request on the open output, one second of listening on the
// open input (the UI keeps running), then the decoded reply or what no reply means.
#pragma once

#include <QObject>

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
    IdentityCheck check_;
    QTimer* timer_ = nullptr;   // TimerIdentify
};

} // namespace kelvora
