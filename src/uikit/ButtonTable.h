// Push buttons described by table rows: object name, caption and the handler a click runs.
#pragma once

#include <QPushButton>
#include <QString>
#include <array>
#include <cstddef>

#include "base/CatalogueIds.h"
#include "base/Notices.h"

namespace kelvora {

// A row without a caption has the catalogue's "Close"; a row without a handler is the window's
// to connect (ConnectButtons closes the window with it).
template <typename Target> struct ButtonRow {
    const char* name;
    const char* caption;
    void (Target::*click)();
};

template <typename Target> QPushButton* MakeButton(QWidget* parent, const ButtonRow<Target>& row, const Notices& notices)
{
    const QString caption = row.caption ? QString(row.caption) : QString::fromStdString(notices.text(TextId::Close));
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(row.name);
    return button;
}

// Connects buttons[i] to rows[i]: a click passes the row's handler to call (the window's way
// of running a handler of its core), or runs close when the row has none.
template <typename Target, std::size_t N, typename Call, typename Close>
void ConnectButtons(QObject* context, const std::array<QPushButton*, N>& buttons, const ButtonRow<Target> (&rows)[N],
                    Call call, Close close)
{
    for (std::size_t i = 0; i < N; ++i)
        QObject::connect(buttons[i], &QPushButton::clicked, context, [click = rows[i].click, call, close] {
            if (click)
                call(click);
            else
                close();
        });
}

} // namespace kelvora
