/*
 * Shows MIDI traffic as text in a tool window sized from the stored settings. The constructor
 * marks the monitor open and installs a change callback that replaces the whole text and scrolls
 * to the end; load, called after the window is shown, turns monitoring on and routes each sent
 * message through TraceMessage via traceHook. The check box adds or removes a listener sink for
 * received messages. unload undoes these steps in reverse and stores the window's size for the
 * next opening.
 */
#include "shell/frmMsgEx.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <algorithm>
#include <optional>
#include <utility>

#include "formats/Settings.h"
#include "session/App.h"
#include "session/Listening.h"
#include "uikit/MdiHost.h"
#include "uikit/ToolWindow.h"
#include "midi/Trace.h"

namespace kelvora {

namespace {
constexpr int kTwipsPerPixel = 15;
constexpr int kMinWidth = 200, kMaxWidth = 1600;
constexpr int kMinHeight = 120, kMaxHeight = 1200;
constexpr int kTextTop = 10;
constexpr int kTextMargin = 10;
} // namespace

// Values above the maximum are divided by kTwipsPerPixel, then clamped: a width of 3000 becomes
// 200 and stays 200, a width of 100 is raised to the 200 minimum.
int frmMsgEx::StoredToPixels(int stored, int minimum, int maximum)
{
    if (stored > maximum)
        stored /= kTwipsPerPixel;
    return std::clamp(stored, minimum, maximum);
}

frmMsgEx* frmMsgEx::open(MdiHost& main)
{
    const SettingsData& s = main.app.settings;
    return OpenToolWindow<frmMsgEx>(main, ToolMsgEx, StoredToPixels(s.MsgExWidth, kMinWidth, kMaxWidth),
                                    StoredToPixels(s.MsgExHeight, kMinHeight, kMaxHeight));
}

frmMsgEx::frmMsgEx(MdiHost& main) : ChildWindow(main, Family::Tool, "frmMsgEx")
{
    // One instance: mnuMsgEx stays disabled while it is open.
    app().monitor.WindowOpen = true;
    setWindowTitle(QString::fromStdString(app().notices.text(TextId::MidiMessages)));
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName("Text1");
    Text1->setReadOnly(true);
    Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Text1->move(0, kTextTop);
    CheckReceived = new QCheckBox(QString::fromStdString(app().notices.text(TextId::ShowReceived)), this);
    CheckReceived->setObjectName("CheckReceived");
    connect(CheckReceived, &QCheckBox::toggled, this, &frmMsgEx::showReceived);
    app().monitor.Text1.clear();
    // Each change hands over the full monitor text, shown as Latin-1.
    app().monitor.changed = [this](const std::string& text) {
        Text1->setPlainText(QString::fromLatin1(text.data(), qsizetype(text.size())));
        Text1->moveCursor(QTextCursor::End);
    };
}

void frmMsgEx::load()
{
    KelvoraApp& a = app();
    a.monitor.MonitorActive = true;
    a.traceHook = [&a](std::string_view message) { TraceMessage(a.monitor, a.monitor.WindowOpen, message); };
}

void frmMsgEx::showReceived(bool on)
{
    KelvoraApp& a = app();
    if (!on) {
        // std::exchange resets sink_ to 0 as the sink is removed, so a later off call, as from
        // unload, passes 0.
        a.listener.removeSink(std::exchange(sink_, 0));
        return;
    }
    sink_ = a.listener.addSink([&a](const ReceivedMessage& m) {
        TraceNote(a.monitor, a.monitor.WindowOpen, ReceivedTraceLine(a.notices, m.bytes, m.complete));
    });
}

void frmMsgEx::resizeEvent(QResizeEvent* event)
{
    ChildWindow::resizeEvent(event);
    const int check = CheckReceived->sizeHint().height();
    // The text area fills the width less kTextMargin and the height between kTextTop and the check
    // box less the margin; std::max keeps both sizes at least 0 in a tiny window.
    Text1->setGeometry(0, kTextTop, std::max(0, width() - kTextMargin),
                       std::max(0, height() - kTextTop - kTextMargin - check));
    CheckReceived->setGeometry(0, std::max(0, height() - check), std::max(0, width() - kTextMargin), check);
}

void frmMsgEx::unload()
{
    KelvoraApp& a = app();
    // The hook and the callback capture this window's widgets, so they are cleared before the
    // window goes away.
    a.traceHook = nullptr;
    showReceived(false);
    a.monitor.changed = nullptr;
    a.monitor.WindowOpen = false;
    // The size is stored only when StoreToolPosition returns a geometry.
    if (const std::optional<QRect> g = StoreToolPosition(*this, ToolMsgEx, FrameGeometry::Normal)) {
        a.settings.MsgExHeight = g->height();
        a.settings.MsgExWidth = g->width();
    }
}

} // namespace kelvora
