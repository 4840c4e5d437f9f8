#include "uikit/UpScrollBar.h"

#include <QMouseEvent>

namespace kelvora {

UpScrollBar::UpScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent)
{
    setInvertedAppearance(true);   // the maximum at the top
    setInvertedControls(false);    // Up key, Page Up and the wheel turned up raise the value
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) { reverseMouseStep(action); });
}

void UpScrollBar::mousePressEvent(QMouseEvent* event)
{
    mouseDown_ = true;
    QScrollBar::mousePressEvent(event);
}

void UpScrollBar::mouseReleaseEvent(QMouseEvent* event)
{
    QScrollBar::mouseReleaseEvent(event);
    mouseDown_ = false;
}

// The upper arrow and the track above the thumb step towards the minimum in QScrollBar;
// drawn upside down, they must step towards the maximum. The value is still the old one
// while the action is being triggered.
void UpScrollBar::reverseMouseStep(int action)
{
    if (!mouseDown_)
        return;
    switch (action) {
    case SliderSingleStepAdd: setSliderPosition(value() - singleStep()); break;
    case SliderSingleStepSub: setSliderPosition(value() + singleStep()); break;
    case SliderPageStepAdd: setSliderPosition(value() - pageStep()); break;
    case SliderPageStepSub: setSliderPosition(value() + pageStep()); break;
    default: break;
    }
}

} // namespace kelvora
