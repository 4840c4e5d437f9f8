#include "shell/IdentifyCommand.h"

#include <QTimer>

#include "session/App.h"
#include "session/Listening.h"
#include "shell/frmMain.h"
#include "uikit/DeferredRun.h"
#include "uikit/MidiLink.h"

namespace kelvora {

IdentifyCommand::IdentifyCommand(frmMain& main) : QObject(&main), main_(main)
{
    timer_ = MakeOneShotTimer(&main, "TimerIdentify", [this] { finish(); });
    timer_->setInterval(IdentityCheck::kDefaultTimeoutMs);
}

bool IdentifyCommand::waiting() const { return timer_->isActive(); }

void IdentifyCommand::start()
{
    KelvoraApp& app = main_.app;
    if (waiting())
        return;
    if (!app.midi.MidiInOpen) {
        app.notices.ShowNotice(Notice::Bare, kNoticeTitle, app.notices.text(TextId::NoInputOpen));
        return;
    }
    SysExLink link = MakeSysExLink(main_);
    check_ = std::make_unique<IdentityCheck>();   // no reply of an earlier run
    const int sent = check_->start(app.listener, link);
    if (sent != MidiOk) {
        // A failed send has reported itself; an input that cannot listen is said here.
        if (app.listener.listenResult() != MidiOk)
            app.notices.ShowNotice(Notice::Bare, kNoticeTitle, app.notices.text(TextId::NoInputOpen));
        check_.reset();
        return;
    }
    main_.showStatus(app.notices.text(TextId::WaitingForAnswer), false);
    timer_->start();
}

void IdentifyCommand::finish()
{
    KelvoraApp& app = main_.app;
    app.listener.poll();   // what arrived since the frame's last poll
    const std::optional<IdentityReply> reply = check_->reply();
    check_.reset();
    main_.showStatus({}, false);
    // Catalogue texts and hex digits only: shown as they are, line breaks included.
    app.notices.MessageText = IdentifyText(app.notices, reply);
    app.prompts.messageBox(app.notices.MessageText, kNoticeTitle, Buttons::Ok);
}

} // namespace kelvora
