/*
 * Shows the program's questions, notices and file dialogs as Qt widgets under the stored parent
 * window. messageBox() asks modally and maps the clicked button to the program's answer codes, but
 * an Ok-only message becomes a non-modal notice while modelessWhile_ holds. Both kinds of message
 * first run beforeNotice_ when it is set. openFile() and saveFile() share prepare(), which turns
 * the program's filter text into Qt name filters through qtFilters().
 */
#include "uikit/QtPrompts.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>

#include "uikit/frmLingua.h"
#include "base/Catalogue.h"
#include "base/CatalogueIds.h"

namespace kelvora {

namespace {

QString fromBytes(const std::string& s)
{
    QString text = QString::fromStdString(s);
    // The texts' CR LF line ends become the single LF that Qt breaks lines on.
    text.replace("\r\n", "\n");
    return text;
}

} // namespace

void QtPrompts::notify(const std::string& text, const std::string& title)
{
    if (beforeNotice_)
        beforeNotice_();
    // Made on the heap and deleted on close, because the call returns at once while the notice
    // stays up.
    auto* notice = new QMessageBox(QMessageBox::Warning, fromBytes(title), fromBytes(text), QMessageBox::Ok,
                                   parent_.data());
    notice->setObjectName("MessageBox");
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setWindowModality(Qt::NonModal);
    notice->setEscapeButton(QMessageBox::Ok);
    notice->show();
}

int QtPrompts::messageBox(const std::string& text, const std::string& title, Buttons buttons)
{
    // Only an Ok-only message can go modeless; the other kinds must return an answer, so they
    // always block.
    if (buttons == Buttons::Ok && modelessWhile_ && modelessWhile_()) {
        notify(text, title);
        return AnswerOk;
    }
    if (beforeNotice_)
        beforeNotice_();
    QMessageBox box(QMessageBox::Warning, fromBytes(title), fromBytes(text), QMessageBox::NoButton,
                    parent_.data());
    box.setObjectName("MessageBox");
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case Buttons::RetryCancel:
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Retry);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    box.exec();
    // A box closed without a button has no clicked button, which matches none of these cases and
    // falls through to the answers below.
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok: return AnswerOk;
    case QMessageBox::Yes: return AnswerYes;
    case QMessageBox::No: return AnswerNo;
    case QMessageBox::Retry: return AnswerRetry;
    case QMessageBox::Cancel: return AnswerCancel;
    default: break;
    }
    // Closed by the frame without a button.
    switch (buttons) {
    // A closed Yes/No question counts as No, and any box with a Cancel button counts as Cancel.
    case Buttons::Ok: return AnswerOk;
    case Buttons::YesNo: return AnswerNo;
    default: return AnswerCancel;
    }
}

QStringList QtPrompts::qtFilters(const std::string& filter)
{
    const QString f = QString::fromStdString(filter);
    // Text without '|' is taken as Qt's own ';;'-separated filters; empty text gives no filters.
    if (!f.contains('|'))
        return f.isEmpty() ? QStringList() : f.split(";;", Qt::SkipEmptyParts);
    // Pairs of description and ';'-separated patterns; "*.*" means every file.
    const QStringList parts = f.split('|');
    QStringList out;
    // A trailing description without its patterns is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        if (description.isEmpty() && patterns.isEmpty())
            continue;
        // Example: "Arrangements (*.arr)|*.arr;*.bak|All|*.*" gives "Arrangements (*.arr *.bak)"
        // and "All (*)"; the bracket of the description is replaced by the real patterns.
        patterns.replace(';', ' ').replace("*.*", "*");
        const int open = description.lastIndexOf('(');
        // open > 0 keeps a description that is nothing but a bracket.
        if (open > 0 && description.endsWith(')'))
            description = description.left(open).trimmed();
        out << QString("%1 (%2)").arg(description, patterns);
    }
    return out;
}

void QtPrompts::prepare(QFileDialog& dialog, const FileDialogRequest& request) const
{
    // Qt's own widget dialog, whose grid layout openFile() extends with the read-only box.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowTitle(fromBytes(request.title));
    const QStringList filters = qtFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // filterIndex counts from 1; a value out of range keeps Qt's default choice of filter.
        const int index = request.filterIndex - 1;
        if (index >= 0 && index < filters.size())
            dialog.selectNameFilter(filters[index]);
    }
    if (!request.initialDir.empty())
        dialog.setDirectory(QString::fromStdString(request.initialDir));
    if (!request.initialName.empty())
        dialog.selectFile(QString::fromStdString(request.initialName));
}

std::optional<FileDialogResult> QtPrompts::openFile(const FileDialogRequest& request)
{
    QFileDialog dialog(parent_.data());
    dialog.setObjectName("OpenFileDialog");
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    prepare(dialog, request);
    QCheckBox* readOnly = nullptr;
    // The box is a child of the dialog and goes with it; with a layout that is not a grid it is
    // left out of the layout.
    if (request.showReadOnly) {
        readOnly = new QCheckBox(QString::fromStdString(catalogueText(TextId::ReadOnlyFile, langOffset_)), &dialog);
        readOnly->setObjectName("ReadOnlyCheck");
        readOnly->setChecked(request.readOnly);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addWidget(readOnly, grid->rowCount(), 0, 1, grid->columnCount());
    }
    // Cancel, or an accept with no file selected, gives no result.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    FileDialogResult result;
    result.path = dialog.selectedFiles().first().toStdString();
    // Without the box, read-only is false.
    result.readOnly = readOnly ? readOnly->isChecked() : false;
    return result;
}

std::optional<std::string> QtPrompts::saveFile(const FileDialogRequest& request)
{
    QFileDialog dialog(parent_.data());
    dialog.setObjectName("SaveFileDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    prepare(dialog, request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

int QtPrompts::chooseLanguage()
{
    return frmLingua::choose(parent_.data());
}

} // namespace kelvora
