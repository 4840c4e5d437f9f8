// Presses a vertical scroll bar as a person does: its arrows and its track with the mouse
// (at the places the style draws them), the wheel, and the keys.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <string>
#include <vector>

namespace kelvora::test {

inline QRect scrollPart(QScrollBar* bar, QStyle::SubControl part)
{
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_None;
    opt.activeSubControls = QStyle::SC_None;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

inline void clickScrollPart(QScrollBar* bar, QStyle::SubControl part, QPoint inside = {})
{
    const QRect r = scrollPart(bar, part);
    ASSERT_FALSE(r.isEmpty()) << "scroll-bar part " << int(part);
    QTest::mouseClick(bar, Qt::LeftButton, {}, inside.isNull() ? r.center() : inside);
}

// The track between the thumb and the arrow above (above = true) or below it.
inline void clickTrack(QScrollBar* bar, bool above)
{
    const QRect thumb = scrollPart(bar, QStyle::SC_ScrollBarSlider);
    const QRect groove = scrollPart(bar, QStyle::SC_ScrollBarGroove);
    const int y = above ? (groove.top() + thumb.top()) / 2 : (thumb.bottom() + groove.bottom()) / 2;
    ASSERT_TRUE(above ? y < thumb.top() : y > thumb.bottom()) << "no track " << (above ? "above" : "below");
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(thumb.center().x(), y));
}

inline void turnWheel(QScrollBar* bar, int notches)
{
    const QPointF at = QPointF(bar->rect().center());
    QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &wheel);
}

// Every input of a scroll bar whose top is its maximum, with the value change it must make
// from a value in the middle of the range. The wheel moves at least one step.
struct ScrollInput {
    const char* name;
    std::function<void(QScrollBar*)> press;
    int steps;        // single steps (+ up)
    int pages;        // page steps (+ up)
    int wheel = 0;    // direction only: the wheel moves by the system's number of lines
};

inline std::vector<ScrollInput> scrollInputs()
{
    return {
        {"upper arrow", [](QScrollBar* b) { clickScrollPart(b, QStyle::SC_ScrollBarSubLine); }, 1, 0},
        {"lower arrow", [](QScrollBar* b) { clickScrollPart(b, QStyle::SC_ScrollBarAddLine); }, -1, 0},
        {"track above the thumb", [](QScrollBar* b) { clickTrack(b, true); }, 0, 1},
        {"track below the thumb", [](QScrollBar* b) { clickTrack(b, false); }, 0, -1},
        {"Up key", [](QScrollBar* b) { QTest::keyClick(b, Qt::Key_Up); }, 1, 0},
        {"Down key", [](QScrollBar* b) { QTest::keyClick(b, Qt::Key_Down); }, -1, 0},
        {"Page Up key", [](QScrollBar* b) { QTest::keyClick(b, Qt::Key_PageUp); }, 0, 1},
        {"Page Down key", [](QScrollBar* b) { QTest::keyClick(b, Qt::Key_PageDown); }, 0, -1},
        {"wheel up", [](QScrollBar* b) { turnWheel(b, 1); }, 0, 0, 1},
        {"wheel down", [](QScrollBar* b) { turnWheel(b, -1); }, 0, 0, -1},
    };
}

// Presses every input on bar, each from the value `from`, and checks that the value moves
// the way the thumb moves (up is more). start(from) puts the bar back at from.
inline void expectUpIsMore(QScrollBar* bar, int from, const std::function<void(int)>& start)
{
    for (const ScrollInput& in : scrollInputs()) {
        SCOPED_TRACE(std::string(bar->objectName().toStdString()) + ": " + in.name);
        start(from);
        ASSERT_EQ(bar->value(), from);
        in.press(bar);
        const int moved = bar->value() - from;
        if (in.wheel == 0)
            EXPECT_EQ(moved, in.steps * bar->singleStep() + in.pages * bar->pageStep());
        else
            EXPECT_EQ(moved > 0 ? 1 : moved < 0 ? -1 : 0, in.wheel);
    }
}

} // namespace kelvora::test
