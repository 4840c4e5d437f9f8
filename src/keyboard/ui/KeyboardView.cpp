/*
 * Draws the keyboard as a Qt widget with one child KeyWidget per key, laid out from KeyGeometry's
 * twip rectangles at a scale that fits the view. Key widgets pass presses, releases and
 * button-free hovers to the view's handler, with the hover y turned back into the key's twips. The
 * view itself reports pointer moves that miss the keys. A key repaints only when its dot changes.
 */
#include "keyboard/ui/KeyboardView.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kelvora::keyboard {

namespace {
constexpr int kMinWhitePixels = 8;   // narrowest white key before the view stops shrinking
} // namespace

// ---- KeyboardView ----

KeyboardView::KeyboardView(QWidget* parent) : QWidget(parent)
{
    setObjectName("Frame1");
    setMouseTracking(true);
    // Keys are made in note order, so each white key would stack above the black key before it.
    // Raising the black keys afterwards keeps them on top.
    for (int k = 0; k < kKeys; ++k)
        keys_[std::size_t(k)] = new KeyWidget(this, k);
    // Black keys lie over the white ones.
    for (KeyWidget* key : keys_)
        if (key->black())
            key->raise();
    layoutKeys();
}

QSize KeyboardView::sizeHint() const
{
    // At 15 twips per pixel this is 480 by 96 pixels.
    return {kKeyboardWidth / kTwipsPerPixel, kKeyboardHeight / kTwipsPerPixel};
}

QSize KeyboardView::minimumSizeHint() const
{
    // 36 * 8 = 288 pixels wide, and 288 * 1440 / 7200 = 57 high.
    const int w = kWhiteKeys * kMinWhitePixels;
    return {w, w * kKeyboardHeight / kKeyboardWidth};
}

void KeyboardView::setMarked(int key, bool on)
{
    if (key >= 0 && key < kKeys)
        keys_[std::size_t(key)]->setMarked(on);
}

bool KeyboardView::isMarked(int key) const
{
    return key >= 0 && key < kKeys && keys_[std::size_t(key)]->marked();
}

QRect KeyboardView::keyGeometry(int k) const
{
    const Rect r = keyRect(k);
    // Both edges are rounded from twips and then subtracted, so neighbouring keys share a pixel
    // border without gaps. Width and height are at least 1 pixel.
    const int x0 = originX_ + int(std::lround(r.x * scale_));
    const int x1 = originX_ + int(std::lround((r.x + r.w) * scale_));
    return {x0, 0, std::max(1, x1 - x0), std::max(1, int(std::lround(r.h * scale_)))};
}

void KeyboardView::layoutKeys()
{
    // Largest scale at which the whole keyboard fits, keeping its proportions.
    const double sx = double(width()) / kKeyboardWidth;
    const double sy = double(height()) / kKeyboardHeight;
    // The smaller factor keeps both sides inside the view. The floor keeps the scale positive when
    // the view has no size.
    scale_ = std::max(1e-3, std::min(sx, sy));
    // The keyboard is centred horizontally. At 600 by 96 pixels, sx is 0.083 and sy is 0.067, so
    // the 480-pixel keyboard starts at x 60.
    originX_ = std::max(0, int(std::lround((width() - kKeyboardWidth * scale_) / 2)));
    for (int k = 0; k < kKeys; ++k)
        keys_[std::size_t(k)]->setGeometry(keyGeometry(k));
    emit layoutChanged();
}

void KeyboardView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutKeys();
}

void KeyboardView::mouseMoveEvent(QMouseEvent* event)
{
    // Moves that reach the view itself are off the keys, since each key widget gets its own
    // events.
    if (handler_)
        handler_->pointerOffKeys();
    QWidget::mouseMoveEvent(event);
}

void KeyboardView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
}

// ---- KeyWidget ----

KeyWidget::KeyWidget(KeyboardView* view, int index)
    : QWidget(view), view_(view), index_(index), black_(isBlackKey(index))
{
    setObjectName(QStringLiteral("Key_%1").arg(index));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void KeyWidget::setMarked(bool on)
{
    if (marked_ == on)
        return;
    marked_ = on;
    update();
}

int KeyWidget::twipsY(int pixelY) const
{
    const int h = black_ ? kBlackKeyHeight : kWhiteKeyHeight;
    // Pixel y back to the key's twips. For a 96-pixel white key, y 91 gives 1365, above the strip,
    // and y 92 gives 1380, inside it.
    return height() > 0 ? pixelY * h / height() : 0;
}

void KeyWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    if (black_) {
        p.fillRect(r, Qt::black);
    } else {
        p.fillRect(r, Qt::white);
        p.setPen(QColor(96, 96, 96));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    if (!marked_)
        return;
    // The dot, placed and sized in the key's own twips.
    const KeyMark m = keyMark(index_);
    const int w = black_ ? kBlackKeyWidth : kWhiteKeyWidth;
    const int h = black_ ? kBlackKeyHeight : kWhiteKeyHeight;
    // The mark's twip position is scaled on each axis separately. The radius uses the smaller
    // factor and is at least 2 pixels.
    const double fx = double(width()) / w, fy = double(height()) / h;
    const double rad = std::max(2.0, m.radius * std::min(fx, fy));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(m.r, m.g, m.b));
    p.drawEllipse(QPointF(m.cx * fx, m.cy * fy), rad, rad);
}

void KeyWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && view_->handler())
        view_->handler()->keyPressed(index_);
}

void KeyWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && view_->handler())
        view_->handler()->keyReleased(index_);
}

void KeyWidget::mouseMoveEvent(QMouseEvent* event)
{
    // While a button is held the events stay with the pressed key; hover play has no buttons.
    if (event->buttons() != Qt::NoButton || !view_->handler())
        return;
    const QPoint pos = event->position().toPoint();
    // Positions outside the key's own rectangle are ignored.
    if (!rect().contains(pos))
        return;
    view_->handler()->keyHovered(index_, twipsY(pos.y()));
}

} // namespace kelvora::keyboard
