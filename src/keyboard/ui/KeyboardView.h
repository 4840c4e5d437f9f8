// The 61 keys of the on-screen keyboard drawn by the program (Frame1 holding Key_0..Key_60).
// The view knows nothing of notes or MIDI: it reports pointer events to a KeyboardHandler
// and shows the marks it is told to show. Keys keep the proportions of a real keyboard and
// scale with the view.
#pragma once

#include <QWidget>
#include <array>

#include "keyboard/KeyGeometry.h"

namespace kelvora::keyboard {

class KeyboardHandler {
public:
    virtual ~KeyboardHandler() = default;
    virtual void keyPressed(int key) = 0;
    virtual void keyReleased(int key) = 0;
    // Pointer over a key, at height y (twips) of the key's own surface.
    virtual void keyHovered(int key, int y) = 0;
    // Pointer over the frame, off the keys.
    virtual void pointerOffKeys() = 0;
};

class KeyWidget;

class KeyboardView : public QWidget {
    Q_OBJECT
public:
    explicit KeyboardView(QWidget* parent = nullptr);

    void setHandler(KeyboardHandler* handler) { handler_ = handler; }
    KeyboardHandler* handler() const { return handler_; }

    void setMarked(int key, bool on);
    bool isMarked(int key) const;
    KeyWidget* key(int k) const { return keys_[std::size_t(k)]; }

    // Geometry of a key in view coordinates.
    QRect keyGeometry(int k) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The keys were laid out again (the window places its captions and marker).
    void layoutChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutKeys();

    KeyboardHandler* handler_ = nullptr;
    std::array<KeyWidget*, kKeys> keys_{};
    double scale_ = 1.0 / kTwipsPerPixel;
    int originX_ = 0;
};

// One key: white or black, with the dot of a sounding key.
class KeyWidget : public QWidget {
    Q_OBJECT
public:
    KeyWidget(KeyboardView* view, int index);

    int index() const { return index_; }
    bool black() const { return black_; }
    bool marked() const { return marked_; }
    void setMarked(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // Pointer height in twips of the key's own surface.
    int twipsY(int pixelY) const;

    KeyboardView* view_;
    int index_;
    bool black_;
    bool marked_ = false;
};

} // namespace kelvora::keyboard
