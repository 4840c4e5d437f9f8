// frmPcgUN: the 64 user programs of a program file opened from disk (KindPcgUser) or of a new,
// untitled program file (KindPcgNew), with CommLoad (send the whole file) and CommSongPlay.
#pragma once

#include <string>
#include <vector>

#include "formats/ArrFile.h"
#include "programs/ui/ProgramWindow.h"

class QPushButton;

namespace kelvora {

class DeferredRun;
struct FileSlot;

// Window image of a user program window: 20 zero bytes, 250 spaces, the program file image,
// 960 zero bytes, with the header fields set. pathField is the path without extension
// (or the untitled name).
std::string UserProgramWindowImage(int kind, const std::string& pcgFile, const std::string& pathField, bool readOnly,
                                   int slot, int channel);

// The factory program file image made blank: every name spaces, every record zero bytes.
std::string BlankProgramFile(std::string factoryImage);

class frmPcgUN : public ProgramWindow {
    Q_OBJECT
public:
    // WindowDirectory::openPcgFile: claims a slot, reads the file (KindPcgUser) or the factory
    // template (KindPcgNew) and shows the window. nullptr when nothing was opened.
    // With programs (KindPcgNew, File > Import SysEx): the new file holds them in places 11..,
    // changed and untitled.
    static frmPcgUN* open(MdiHost& main, int kind, const std::string& path, bool readOnly,
                          const std::vector<std::string>* programs = nullptr);
    // WindowDirectory::openPcgImage: a user program window (KindPcgUser) on file, the program
    // file already read from path. nullptr when no slot is free.
    static frmPcgUN* openRead(MdiHost& main, const std::string& path, const Bytes& file, bool readOnly);

    QPushButton* CommLoad = nullptr;
    QPushButton* CommSongPlay = nullptr;

    void List1_Click(int row) override; // program row clicked: select it on the instrument
    void CommLoad_Click();              // "Load": dump the selected programs
    void CommSongPlay_Click();          // "SONG PLAY": the instrument's song play mode
    bool queryUnload() override;
    void unload() override;

    // Rebuilds List1 from the image (after the image changed, e.g. by a paste).
    void fillList();
    // The clipboard's view: List1 and the load button.
    ClipWindow clipDocument() const override;
    void showClipDocument(const ClipWindow& w) override;
    // Save (mnuSalva; an untitled file goes through Save As) and Save As (mnuSalvaAs):
    // 0 written, 1 nothing written or failed (reported).
    int save();
    int saveAs();
    int slot() const;
    // The 64 programs as one dump, then the selection of the first on the window's channel.
    Bytes exportSysEx(int channel) const override;
    // Places up to the last row that shows a name.
    int usedProgramCount() const override;
    void sendPrograms(int count) override;

protected:
    void storeChannel(int channel) override;
    void List1_Delete() override;       // Delete key on the list: cut
    void List1_RightRelease() override; // right button released on the list: the Edit pop-up

private:
    // The window of the file at path (KindPcgUser) or of a new file (KindPcgNew) on pcgFile, in the
    // free slot, which it marks used.
    static frmPcgUN* openOn(MdiHost& main, int kind, int slot, const std::string& path, const Bytes& pcgFile,
                            bool readOnly, const std::vector<std::string>* programs);
    frmPcgUN(MdiHost& main, int slot);
    FileSlot& slotRecord() const;
    DocContext docContext();
    // Keeps the slot record's path in step with the path field and the magic.
    void fileRenamed();
    void selectionPass(int row, bool secondPass);
    void loadPass(bool secondPass);

    const int slot_;
    DeferredRun* timer0_ = nullptr;  // CommLoad
    DeferredRun* timer1_ = nullptr;  // List1 click
};

} // namespace kelvora
