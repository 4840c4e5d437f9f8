/*
 * Opens and runs the window of a new arrangement file. openWith reads the factory arrangement and
 * style files, claims the first free new-file slot in the registry and blanks both templates. It
 * then fills them from imported SysEx dumps, when there are any, before it builds the window;
 * unload gives the slot back. The load buttons send the image's arrangements or styles through a
 * SequenceRun transfer, and clicking a list row sends one record with the styles it needs.
 * stylesCommit clears the styles-changed byte once the style dump has gone out.
 */
#include "newfile/ui/frmArrNew.h"

#include <algorithm>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "arrangements/ui/ArrButtons.h"
#include "base/CatalogueIds.h"
#include "session/Documents.h"
#include "base/FileIo.h"
#include "session/Registry.h"
#include "session/App.h"
#include "uikit/DeferredRun.h"
#include "uikit/MdiHost.h"
#include "uikit/MidiLink.h"
#include "formats/ArrImage.h"
#include "formats/EditRecord.h"
#include "formats/ArrFile.h"
#include "formats/StyFile.h"
#include "midi/SysEx.h"
#include "midi/SyxDumps.h"
#include "newfile/NewArr.h"

namespace kelvora {

namespace {
constexpr std::size_t kLoadedStyleNameSize = 24;

bool isUserStyle(uint8_t style, uint8_t bank)
{
    // A user style is one of the kStyles numbers starting at kFirstUserStyle, and only in bank 0.
    return style >= arrimage::kFirstUserStyle && style < arrimage::kFirstUserStyle + int(styfile::kStyles) && bank == 0;
}

// The save of the yes answer on closing: an untitled file goes through Save As.
int saveNewArr(Bytes& w, DocContext& ctx)
{
    // Byte kUntitled is 1 for a file never saved under a name, as NewArrImage sets it.
    return byteAt(w, arrimage::kUntitled) == 1 ? DocSaveAs(w, ctx) : DocSave(w, ctx);
}
} // namespace

frmArrNew* frmArrNew::open(MdiHost& main) { return openWith(main, nullptr); }

frmArrNew* frmArrNew::openImported(MdiHost& main, const SyxDumps& dumps) { return openWith(main, &dumps); }

frmArrNew* frmArrNew::openWith(MdiHost& main, const SyxDumps* dumps)
{
    KelvoraApp& app = main.app;
    FileBuffers buffers;
    // The arrangement template: factory bank A without its names.
    const std::string arrPath = ResolvePath(app.paths.ArrA);
    const int arr = ArrFileRead(arrPath, buffers, app.notices);
    if (arr != kReadOk) {
        // A damaged file has been reported by the reader; a missing one is reported here.
        if (arr == kReadMissing)
            app.notices.ShowNotice(Notice::NamedFileNotFound, kNoticeTitle, arrPath);
        return nullptr;
    }
    // The style template: the factory style file without its names.
    const std::string styPath = ResolvePath(app.paths.Sty);
    // Any failure to read the style file is reported as a file that was not found.
    if (StyFileRead(styPath, buffers, app.notices) != kReadOk) {
        app.notices.ShowNotice(Notice::NamedFileNotFound, kNoticeTitle, styPath);
        return nullptr;
    }
    // Only the file's own length is taken from the style image buffer.
    const std::string styTemplate = buffers.StyleImage.substr(0, std::size_t(buffers.StyFileLength));
    // The first free slot.
    const int slot = FirstFreeNewArrSlot(app.registry.NewArrSlotUsed);
    // When all ten slots are taken, no window opens and no notice is shown.
    if (slot == 0)
        return nullptr;
    // The slot is claimed before the window exists; unload releases it.
    app.registry.NewArrSlotUsed[std::size_t(slot - 1)] = true;
    Bytes arrFile = BlankArrTemplate(buffers.ArrFileImage);
    Bytes styFile = BlankStyTemplate(styTemplate);
    // styles is true only when the dumps brought style data. Arrangement dumps are applied
    // whenever dumps are given.
    const bool styles = dumps && !dumps->styles.empty();
    if (dumps)
        arrFile = ArrFileFromDumps(arrFile, dumps->arrangements);
    if (styles)
        styFile = StyFileFromDump(styFile, dumps->styles);
    auto* w = new frmArrNew(main, slot, arrFile, styFile);
    // showImported runs after the constructor, so it overrides the disabled buttons and the zero
    // flags that Form_Load set.
    if (dumps)
        w->showImported(styles);
    w->showInFrame();
    return w;
}

frmArrNew::frmArrNew(MdiHost& main, int slot, const Bytes& arrTemplate, const Bytes& styTemplate)
    : ArrWindowBase(main, "frmArrNew")
{
    // The save used when closing is answered with yes.
    saveOnClose_ = &saveNewArr;
    Form_Load(slot, arrTemplate, styTemplate);
}

void frmArrNew::Form_Load(int slot, const Bytes& arrTemplate, const Bytes& styTemplate)
{
    loading_ = true;
    buildControls(Latin1(app().notices.text(TextId::Close)));
    // No editor for a new file: its Edit button stays hidden.
    CommEdit->setVisible(false);
    CommEdit->setEnabled(false);

    static constexpr ArrButtonRow<frmArrNew> kButtons[] = {
        {{"CommLoad", "&Load Arr", &frmArrNew::CommLoad_Click}, &frmArrNew::CommLoad},
        {{"CommLS", "Load &Styles", &frmArrNew::CommLS_Click}, &frmArrNew::CommLS},
    };
    AddArrButtons(*this, *buttonColumn(), kButtons, app().notices);
    sideColumn()->addWidget(Text1);
    sideColumn()->addWidget(Combo1);

    // This single transfer is shared by both load buttons, and unload stops it.
    transfer_ = new SequenceRun(this, "TimerLoad", app().midi.TransferSerial);

    image = NewArrImage(arrTemplate, styTemplate, slot);
    updateCaption();
    fillList();
    Text1->clear();
    Combo1->clear();
    Combo1->setEditText(QString());
    // A blank file has nothing to send, so both load buttons start disabled.
    CommLoad->setEnabled(false);
    CommLS->setEnabled(false);
    loading_ = false;
}

// An imported file is a change to save; its styles are present and not yet on the instrument.
void frmArrNew::showImported(bool styles)
{
    loading_ = true;
    // The image is marked modified, so the imported data counts as a change to save.
    setByte(image, arrimage::kModified, 1);
    bool records = false;
    // Load Arr is enabled only when at least one arrangement slot holds a record.
    for (int k = 0; k < arrimage::kArrangements; ++k)
        records = records || !isEmptySlot(k);
    if (styles) {
        setByte(image, arrimage::kStyleState, arrimage::kStylesPresent);
        setByte(image, arrimage::kStylesChanged, 1);
        for (std::size_t e = 0; e < styfile::kStyles; ++e) {
            // Names are read from the image's style name table with trailing spaces trimmed; empty
            // names are not offered.
            const std::string name = rtrim(bytesAt(image, arrimage::kStyleNames + arrimage::kNameSize * e, arrimage::kNameSize));
            if (!name.empty())
                Combo1->addItem(Latin1(name));
        }
    }
    CommLoad->setEnabled(records);
    CommLS->setEnabled(styles);
    loading_ = false;
}

std::string frmArrNew::listLine(int k) const { return fileLine(k); }

void frmArrNew::updateCaption()
{
    Notices& notices = app().notices;
    if (untitled())
        setDocumentCaption(Latin1(notices.text(TextId::NewFileArrangement) + " - " + notices.text(TextId::Untitled) + arrfile::kExtension
                                  + " (" + std::to_string(slot()) + ")"));
    else
        ArrWindowBase::updateCaption();
}

std::string frmArrNew::fileName() const
{
    // The document name is cut to 24 characters and trimmed, giving the name the instrument's
    // loaded style is compared with.
    return rtrim(NameOf(documentPath()).substr(0, kLoadedStyleNameSize));
}

bool frmArrNew::styleNotSent() const
{
    const std::string loaded = rtrim(StyleOnInstrument(host()));
    // When the instrument has nothing loaded, or holds another file's name, this window's styles
    // are treated as not sent.
    return loaded.empty() || loaded != fileName();
}

SendCommit frmArrNew::stylesCommit()
{
    SendCommit commit = LoadedStyleCommit(host(), fileName());
    // Once the dump has left, the instrument holds this window's styles as they are now.
    commit.done = [loaded = commit.done, window = QPointer<frmArrNew>(this)] {
        loaded();
        if (window)
            setByte(window->image, arrimage::kStylesChanged, 0);
    };
    return commit;
}

// ---------------------------------------------------------------- List1_Click

QString frmArrNew::text1Of(int k, const std::string&) const { return Latin1(programSource(k)); }

void frmArrNew::clickSend(int k, const std::string&)
{
    KelvoraApp& a = app();
    // The program source and style of the arrangement are shown (showRow).
    // The styles it needs: when they changed since they were sent, or another file's are loaded.
    const bool changed = byteAt(image, arrimage::kStylesChanged) == 1;
    // Styles go with the record only for a user style, only with the setting on, and only when
    // they changed or are not loaded.
    const bool styles = isUserStyle(recordStyle(k), recordStyleBank(k)) && a.settings.LoadStylesNewArr
                        && (changed || styleNotSent());
    // The record goes only when the styles can follow it whole.
    const bool present = hasStyles();
    // The style dump size is passed only when styles go and the image has them. The Load Styles
    // action is passed as the last argument.
    sendRecordAndStyles(k, styles, styles && present ? std::optional(StyDumpSize(a.midi, image)) : std::nullopt,
                        [this] { CommLS_Click(); });
}

// ---------------------------------------------------------------- transfers

void frmArrNew::CommLoad_Click()
{
    Notices& notices = app().notices;
    transfer_->start({ShowStatus(notices, Status::LoadingArrangement), {[this, &notices] {
                          app().TraceMessage({});
                          // The dumped range, the whole arrangement range, is kept in dumpFirst_
                          // and dumpLast_.
                          dumpFirst_ = sysex::kArrDumpFirst;
                          dumpLast_ = sysex::kArrDumpLast;
                          SysExLink l = link();
                          ArrDump(l, image, dumpFirst_, dumpLast_);
                          notices.SetStatus(Status::Clear);
                          return StepResult::Done;
                      }}},
                     [this](SequenceEnd how) { transferEnded(how); });
}

void frmArrNew::CommLS_Click()
{
    // With no styles in the image nothing starts. The step checks again because it runs later.
    if (!hasStyles())
        return;
    Notices& notices = app().notices;
    transfer_->start({ShowStatus(notices, Status::LoadingStyles), {[this, &notices] {
                          if (hasStyles()) {
                              SysExLink l = link();
                              StyTransmit(l, image, stylesCommit());
                          }
                          notices.SetStatus(Status::Clear);
                          return StepResult::Done;
                      }}},
                     [this](SequenceEnd how) { transferEnded(how); });
}

// ---------------------------------------------------------------- activation and closing

void frmArrNew::unload()
{
    transfer_->stop();
    KelvoraApp& a = app();
    const int s = slot();
    // The slot is freed only when it is in range, so the index stays inside the table.
    if (s >= 1 && s <= newarr::kSlots)
        a.registry.NewArrSlotUsed[std::size_t(s - 1)] = false;
}

} // namespace kelvora
