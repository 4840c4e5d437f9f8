// The transfer buttons a file window adds to the base's button column, above Edit and Close.
#pragma once

#include <QPushButton>
#include <QVBoxLayout>
#include <cstddef>

#include "base/Notices.h"
#include "uikit/ButtonTable.h"

namespace kelvora {

// A button row and the member of the window that keeps the button.
template <typename W> struct ArrButtonRow {
    ButtonRow<W> button;
    QPushButton* W::*member;
};

// Makes the rows' buttons, children of window, into column before its last two (Edit and
// Close), each connected to its handler, then the column's stretch.
template <typename W, std::size_t N>
void AddArrButtons(W& window, QVBoxLayout& column, const ArrButtonRow<W> (&rows)[N], const Notices& notices)
{
    for (const ArrButtonRow<W>& row : rows) {
        QPushButton* b = MakeButton(&window, row.button, notices);
        column.insertWidget(column.count() - 2, b);
        QObject::connect(b, &QPushButton::clicked, &window, row.button.click);
        window.*row.member = b;
    }
    column.addStretch(1);
}

} // namespace kelvora
