#include "shell/frmMsgEx.h"

#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <algorithm>

#include "formats/Settings.h"
#include "session/App.h"
#include "uikit/MdiHost.h"
#include "midi/Trace.h"

namespace kelvora {

namespace {
constexpr int kCaptionId = 91;        // "MIDI messages"
constexpr int kTwipsPerPixel = 15;
constexpr int kMinWidth = 200, kMaxWidth = 1600;
constexpr int kMinHeight = 120, kMaxHeight = 1200;
constexpr int kTextTop = 10;
constexpr int kTextMargin = 10;
} // namespace

int frmMsgEx::StoredToPixels(int stored, int minimum, int maximum)
{
    if (stored > maximum)
        stored /= kTwipsPerPixel;
    return std::clamp(stored, minimum, maximum);
}

frmMsgEx* frmMsgEx::open(MdiHost& main)
{
    KelvoraApp& app = main.app;
    // One instance: mnuMsgEx stays disabled while it is open.
    app.monitor.WindowOpen = true;
    auto* w = new frmMsgEx(main);
    const SettingsData& s = app.settings;
    const ToolWindowRecord& pos = s.ToolWindows[ToolMsgEx];
    w->showInFrameAt(pos.Left, pos.Top, StoredToPixels(s.MsgExWidth, kMinWidth, kMaxWidth),
                     StoredToPixels(s.MsgExHeight, kMinHeight, kMaxHeight));
    app.monitor.MonitorActive = true;
    app.traceHook = [&app](std::string_view message) { TraceMessage(app.monitor, app.monitor.WindowOpen, message); };
    return w;
}

frmMsgEx::frmMsgEx(MdiHost& main) : ChildWindow(main, Family::Tool, "frmMsgEx")
{
    setWindowTitle(QString::fromStdString(app().notices.text(kCaptionId)));
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName("Text1");
    Text1->setReadOnly(true);
    Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Text1->move(0, kTextTop);
    app().monitor.Text1.clear();
    app().monitor.changed = [this](const std::string& text) {
        Text1->setPlainText(QString::fromLatin1(text.data(), qsizetype(text.size())));
        Text1->moveCursor(QTextCursor::End);
    };
}

void frmMsgEx::resizeEvent(QResizeEvent* event)
{
    ChildWindow::resizeEvent(event);
    Text1->setGeometry(0, kTextTop, std::max(0, width() - kTextMargin), std::max(0, height() - kTextTop - kTextMargin));
}

void frmMsgEx::unload()
{
    KelvoraApp& a = app();
    a.traceHook = nullptr;
    a.monitor.changed = nullptr;
    a.monitor.WindowOpen = false;
    if (QMdiSubWindow* sub = subWindow()) {
        const QRect g = sub->isMinimized() || sub->isMaximized() ? sub->normalGeometry() : sub->geometry();
        a.settings.MsgExHeight = g.height();
        a.settings.MsgExWidth = g.width();
        a.settings.ToolWindows[ToolMsgEx].Top = g.y();
        a.settings.ToolWindows[ToolMsgEx].Left = g.x();
    }
}

} // namespace kelvora
