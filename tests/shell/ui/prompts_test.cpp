/*
 * Checks QtPrompts against real Qt dialogs. Each test arms onModal, which waits on the event loop
 * for the next modal window of the given type and acts on it, and then makes the blocking call
 * whose result is checked. messageBox is checked for text, title, icon and returned code, and
 * openFile for filter choice, the read-only box and cancel.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "uikit/QtPrompts.h"

using namespace kelvora;

namespace {
// Runs action on the next modal window once it is up; a window the action leaves open (a
// failed check inside it) is rejected so that the call under test returns.
template <typename W, typename F> void onModal(F action)
{
    // The zero-delay timer fires only once the call under test is running its modal loop, so the
    // search runs while the window can come up.
    QTimer::singleShot(0, [action] {
        W* window = nullptr;
        if (!QTest::qWaitFor([&] { return (window = qobject_cast<W*>(QApplication::activeModalWidget())) != nullptr; })) {
            ADD_FAILURE() << "no modal " << W::staticMetaObject.className() << " came up";
            return;
        }
        QPointer<W> guard(window);
        action(window);
        // A window still visible would keep the call under test blocked; rejecting it lets that
        // call return so the failure is reported instead of hanging.
        if (guard && guard->isVisible()) {
            ADD_FAILURE() << "the modal window was left open";
            static_cast<QDialog*>(guard.data())->reject();
        }
    });
}
} // namespace

TEST(QtPrompts, MessageBoxesReturnTheButtonValues)
{
    struct Case {
        Buttons buttons;
        QMessageBox::StandardButton press;
        int expected;
    };
    // Codes as messageBox returns them: a given button gives the same code in every button set, as
    // No gives 7 in both YesNo and YesNoCancel.
    const Case cases[] = {
        {Buttons::Ok, QMessageBox::Ok, 1},
        {Buttons::YesNo, QMessageBox::Yes, 6},
        {Buttons::YesNo, QMessageBox::No, 7},
        {Buttons::YesNoCancel, QMessageBox::Cancel, 2},
        {Buttons::YesNoCancel, QMessageBox::No, 7},
        {Buttons::RetryCancel, QMessageBox::Retry, 4},
        {Buttons::RetryCancel, QMessageBox::Cancel, 2},
    };
    QtPrompts prompts;
    for (const Case& c : cases) {
        QString text, title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        onModal<QMessageBox>([&, c](QMessageBox* box) {
            text = box->text();
            title = box->windowTitle();
            icon = box->icon();
            box->button(c.press)->click();
        });
        // The CRLF in the message comes back as a single LF in the box's text, and every button
        // set gets the Warning icon.
        EXPECT_EQ(prompts.messageBox("Il file è stato modificato\r\nSalvare le modifiche ?", "T", c.buttons), c.expected);
        EXPECT_EQ(text, QString::fromUtf8("Il file è stato modificato\nSalvare le modifiche ?"));
        EXPECT_EQ(title, "T");
        EXPECT_EQ(icon, QMessageBox::Warning);
    }
}

TEST(QtPrompts, OpenDialogOffersReadOnlyAndReturnsItsState)
{
    test::TempDir dir;
    dir.write("SONG1.ARR", "x");
    QtPrompts prompts;
    FileDialogRequest request;
    request.title = "Open";
    request.filter = "Arrangements (*.arr)|*.arr|Programs (*.pcg;*.pcc)|*.pcg;*.pcc| All files (*.*)|*.*|";
    // Index 3 picks the third filter pair, which Qt shows as "All files (*)" once *.* is rewritten
    // to *.
    request.filterIndex = 3;
    request.initialDir = dir.dir();
    request.showReadOnly = true;
    QString filter;
    onModal<QFileDialog>([&](QFileDialog* dialog) {
        filter = dialog->selectedNameFilter();
        auto* check = dialog->findChild<QCheckBox*>("ReadOnlyCheck");
        ASSERT_TRUE(check);
        check->setChecked(true);
        dialog->selectFile(QString::fromStdString(dir.file("SONG1.ARR")));
        static_cast<QDialog*>(dialog)->accept();
    });
    auto result = prompts.openFile(request);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->path, dir.file("SONG1.ARR"));
    EXPECT_TRUE(result->readOnly);
    EXPECT_EQ(filter, "All files (*)");

    onModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(prompts.openFile(request));
}

TEST(QtPrompts, FiltersInBothForms)
{
    EXPECT_EQ(QtPrompts::qtFilters("Arrangements (*.arr)|*.arr|Programs (*.pcg;*.pcc)|*.pcg;*.pcc| All files (*.*)|*.*|"),
              (QStringList{"Arrangements (*.arr)", "Programs (*.pcg *.pcc)", "All files (*)"}));
    // A string already in Qt's ;; form is split as it stands, and an empty string gives no
    // filters.
    EXPECT_EQ(QtPrompts::qtFilters("Style (*.sty);;All (*)"), (QStringList{"Style (*.sty)", "All (*)"}));
    EXPECT_TRUE(QtPrompts::qtFilters("").isEmpty());
}
