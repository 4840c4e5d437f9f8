// A vertical scroll bar whose highest value is at the top. The arrows, the track, the
// wheel and the keys move the value the way the thumb moves: up is more.
#pragma once

#include <QScrollBar>

namespace kelvora {

class UpScrollBar : public QScrollBar {
public:
    explicit UpScrollBar(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Arrow and track steps taken by the mouse go the other way than Qt's scroll bar.
    void reverseMouseStep(int action);
    bool mouseDown_ = false;
};

} // namespace kelvora
