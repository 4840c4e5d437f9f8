// The catalogue entries the program names: one TextId per entry, its value the Italian id of the
// catalogue (English at id + kEnglishOffset). The texts in the comments are English.
#pragma once

namespace kelvora {

#define KELVORA_TEXT_IDS(X)                                                                       \
    X(Detail, 1)                   /* "_": a notice that is its detail alone */                  \
    X(MenuFile, 2)                 /* "&File" */                                                  \
    X(MenuView, 3)                 /* "&View" */                                                  \
    X(MenuWindow, 4)               /* "&Window" */                                                \
    X(MenuOpenArr, 6)              /* "&Open Arr" */                                              \
    X(MenuExit, 7)                 /* "E&xit" */                                                  \
    X(Close, 8)                    /* "&Close" */                                                 \
    X(MenuCascade, 9)              /* "&Cascade" */                                               \
    X(ProcessingStyleFile, 10)     /* "Processing File Style" */                                  \
    X(LoadingStyles, 11)           /* "Loading Styles" */                                         \
    X(LoadingArrangement, 12)      /* "Loading Arrangement" */                                    \
    X(LoadingProgram, 13)          /* "Loading Program" */                                        \
    X(ErrorReadingNamed, 14)       /* "Error reading _" */                                        \
    X(FileNotFound, 15)            /* "File not found" */                                         \
    X(OutputIdNotValid, 16)        /* "MIDI Out ID device not valid" */                           \
    X(OutputInUse, 18)             /* "Output MIDI Device already in use" */                      \
    X(OutputOpenError, 19)         /* "Error opening Output MIDI Device" */                       \
    X(OutputNotFound, 20)          /* "Output MIDI Device not found" */                           \
    X(OutputCloseError, 21)        /* "Error closing Output MIDI Device" */                       \
    X(Cancel, 23)                  /* "Cancel" */                                                 \
    X(DiskNotReady, 26)            /* "Disk not ready or not formatted" */                        \
    X(DiskReadError, 27)           /* "Disk reading error" */                                     \
    X(DiskFull, 28)                /* "Disk full" */                                              \
    X(AboutKelvora, 30)            /* "About Kelvora" */                                          \
    X(MenuFindId, 38)              /* "Find Arra&ngement (ID)" */                                 \
    X(MenuUpdateDBArr, 39)         /* "&Update i5DBArr" */                                        \
    X(DBArrNotFound, 40)           /* "File i5DBArr not found" */                                 \
    X(DBArrDataError, 41)          /* "File i5DBArr data error" */                                \
    X(ArrFileNotFound, 42)         /* "File Arrangement not found" */                             \
    X(DBArrEmpty, 43)              /* "File i5DBArr empty" */                                     \
    X(FileName, 46)                /* "File Name" */                                              \
    X(UsersGuide, 47)              /* "User's Guide" */                                           \
    X(FileNameNotValid, 48)        /* "File name not valid" */                                    \
    X(CloseOtherApplications, 49)  /* "Close before all other applications" */                    \
    X(Open, 51)                    /* "&Open" */                                                  \
    X(FileChanged, 52)             /* "The file has changed" */                                   \
    X(SaveChanges, 53)             /* "Save changes ?" */                                         \
    X(MenuSave, 54)                /* "&Save" */                                                  \
    X(MenuPreferences, 62)         /* "&Preferences" */                                           \
    X(Language, 63)                /* "&Language" */                                              \
    X(Italian, 64)                 /* "Italian" */                                                \
    X(English, 65)                 /* "English" */                                                \
    X(ChangeAtNextRun, 66)         /* "The change will take place next time ..." */               \
    X(OpenFile, 67)                /* "Open File" */                                              \
    X(LoadStyles, 68)              /* "Load Styles" */                                            \
    X(ShowPrograms, 69)            /* "Show Program" */                                           \
    X(LoadPrograms, 70)            /* "Load Program" */                                           \
    X(MenuEdit, 71)                /* "&Edit" */                                                  \
    X(Copy, 72)                    /* "Copy" */                                                   \
    X(Cut, 73)                     /* "Cut" */                                                    \
    X(Paste, 74)                   /* "Paste" */                                                  \
    X(SaveFileAs, 75)              /* "Save file as" */                                           \
    X(GenericError, 76)            /* "generic error" */                                          \
    X(BankANotFound, 77)           /* "File i5ArrA not found" */                                  \
    X(BankBNotFound, 78)           /* "File i5ArrB not found" */                                  \
    X(NamedFileNotFound, 79)       /* "File _ not found" */                                       \
    X(NewFileArrangement, 80)      /* "New File Arrangement" */                                   \
    X(Untitled, 81)                /* "Untitled" */                                               \
    X(TooManyStyles, 82)           /* "Not more than 4 styles per file are allowed" */            \
    X(PasteArrangement, 83)        /* "Paste arrangement" */                                      \
    X(ChangeLanguage, 84)          /* "Change language" */                                        \
    X(MenuOpenPcg, 85)             /* "Open Pcg/c" */                                             \
    X(MenuNewArr, 86)              /* "&New Arr" */                                               \
    X(MenuNewPcg, 87)              /* "New Pcg/c" */                                              \
    X(NewFileProgram, 88)          /* "New File Program" */                                       \
    X(DeviceAccess, 89)            /* "Error accessing MIDI output device" */                     \
    X(ReadOnlyFile, 90)            /* "Read Only File" */                                         \
    X(MidiMessages, 91)            /* "MIDI messages": the monitor's caption */                   \
    X(FindArrangementId, 92)       /* "Find Arrangement (ID)" */                                  \
    X(FileAlreadyOpen, 93)         /* "File already open" */                                      \
    X(ArrangementChanged, 94)      /* "The Arrangement has changed." */                           \
    X(UpdateDBArrAutomatically, 95) /* "Update Automatically i5DBArr" */                          \
    X(OpeningNamed, 96)            /* "Opening _" */                                              \
    X(ChooseWorkingDirectory, 97)  /* "Choose the directory of the opened file as ... ?" */       \
    X(Internal, 98)                /* "Internal" */                                               \
    X(ProcessingNamed, 99)         /* "Processing _" */                                           \
    X(NamedError, 100)             /* "_ error" */                                                \
    X(UpdateNamed, 101)            /* "Update _" */                                               \
    X(LoadArrangement, 102)        /* "Load Arrangement" */                                       \
    X(ShowStatusBar, 103)          /* "Show Status Bar" */                                        \
    X(ReadingError, 104)           /* "Reading Error" */                                          \
    X(Reading, 105)                /* "Reading " */                                               \
    X(Keyboard, 106)               /* "Keyboard" */                                               \
    X(LoadStylesNewArr, 107)       /* "Load Styles (New Arr)" */                                  \
    X(MenuMidiMessages, 108)       /* "MIDI Messages" */                                          \
    X(DiskWriteError, 109)         /* "Disk writing error" */                                     \
    X(PathNotFound, 110)           /* "Path not found" */                                         \
    X(Opening, 111)                /* "Opening " */                                               \
    X(DeviceIoError, 112)          /* "Error I/O device" */                                       \
    X(ClosingOutputDevice, 114)    /* "Closing MIDI out device" */                                \
    X(Saving, 115)                 /* "Saving " */                                                \
    X(DataFormatError, 116)        /* "Data format error" */                                      \
    X(InputOpenError, 117)         /* "Error Opening the MIDI Input Device" */                    \
    X(DeviceNotUsed, 118)          /* "The MIDI Device will not be used" */                       \
    X(MenuMidiOut, 121)            /* "MIDI Output Device" */                                     \
    X(Print, 122)                  /* "Print" */                                                  \
    X(InputNotFound, 123)          /* "MIDI Input device not found" */                            \
    X(PrintList, 126)              /* "List" */                                                   \
    X(PrintTable, 127)             /* "Table" */                                                  \
    X(MenuMidiIn, 128)             /* "MIDI In device" */                                         \
    X(PortGone, 130)               /* "the output port has gone" */                               \
    X(JackServerStopped, 131)      /* "the JACK server stopped" */                                \
    X(JackBufferFull, 132)         /* "the JACK server's MIDI buffer was full" */                 \
    X(JackRefused, 133)            /* "the JACK server did not take the event (error _)" */       \
    X(AlsaRefused, 134)            /* "the ALSA sequencer did not take the event (error _)" */    \
    X(OutputLost, 135)             /* "The MIDI output device _ is no longer available" */        \
    X(TransferCancelled, 136)      /* "Transfer cancelled" */                                     \
    X(CancelEndedWithF7, 137)      /* "message being sent ended with F7" */                       \
    X(CancelDropped, 138)          /* "queued messages dropped: _" */                             \
    X(DeviceRefused, 139)          /* "the output device did not take the message (error _)" */   \
    X(EditsNotSent, 140)           /* "The instrument no longer holds the arrangement being ..." */ \
    X(ExportSyx, 160)              /* "Export SysEx…" */                                          \
    X(ImportSyx, 161)              /* "Import SysEx…" */                                          \
    X(Compare, 162)                /* "Compare" */                                                \
    X(NotKelvoraSyx, 163)          /* "The file _ does not hold Kelvora SysEx dumps ..." */       \
    X(ShowAll, 164)                /* "show all" */                                               \
    X(PickTwoArrangements, 165)    /* "Select two arrangements: ..." */                           \
    X(CompareArrangements, 166)    /* "Compare arrangements" */                                   \
    X(NoArrangementWindow, 167)    /* "No arrangement or program window is active" */             \
    X(Undo, 168)                   /* "Undo" */                                                   \
    X(Redo, 169)                   /* "Redo" */                                                   \
    X(BridgeMark, 170)             /* " (bridge: short messages only, use the ALSA port)" */      \
    X(DumpTooLong, 171)            /* "Dump of _ bytes not sent: ..." */                          \
    X(ChoosePort, 172)             /* "Choose the port _" */                                      \
    X(TransferFailed, 173)         /* "MIDI transfer failed: _" */                                \
    X(TransferInterrupted, 174)    /* "The MIDI server reported interruptions ..." */             \
    X(OutputGone, 175)             /* "The MIDI output device _ is no longer available: ..." */   \
    X(OutputReopened, 176)         /* "MIDI output device _ reopened" */                          \
    X(InputGone, 177)              /* "The MIDI input device _ is no longer available" */         \
    X(InputReopened, 178)          /* "MIDI input device _ reopened" */                           \
    X(DataFolder, 180)             /* "Data folder:" */                                           \
    X(NoAlsaLibrary, 181)          /* "ALSA ports are not listed: the ALSA library ..." */        \
    X(NoJackLibrary, 182)          /* "JACK ports are not listed: the JACK library ..." */        \
    X(AlreadyRunning, 185)         /* "Kelvora is already running with the folder _" */           \
    X(QueryWordMissing, 186)       /* "_: the word to look for is missing ..." */                 \
    X(QueryTempoMissing, 187)      /* "_: the tempo is missing ..." */                            \
    X(QueryTempoNotNumber, 188)    /* "_: a tempo is a number from 0 to 999 ..." */               \
    X(QueryTempoReversed, 189)     /* "_: the first tempo is higher than the second ..." */       \
    X(SearchArrangements, 190)     /* "Search Arrangements" */                                    \
    X(MenuSearchArrangements, 191) /* "Sea&rch Arrangements…" */                                  \
    X(Results, 192)                /* "Results: " */                                              \
    X(FilesSkipped, 193)           /* "Files skipped: " */                                        \
    X(IndexingArrangements, 194)   /* "Indexing arrangements " */                                 \
    X(ColumnName, 195)             /* "Name" */                                                   \
    X(ColumnStyle, 196)            /* "Style" */                                                  \
    X(ColumnPlace, 197)            /* "Place" */                                                  \
    X(SearchLabel, 198)            /* "Search:" */                                                \
    X(OnlyFileCopied, 199)         /* "Only the arrangements of _ were copied" */                 \
    X(IdentifyInstrument, 400)     /* "&Identify instrument" */                                   \
    X(IdentityAnswered, 401)       /* "The instrument answered the identity request." */          \
    X(IdentityManufacturer, 402)   /* "Manufacturer: " */                                         \
    X(IdentityFamily, 403)         /* "Family: " */                                               \
    X(IdentityMember, 404)         /* "Member: " */                                               \
    X(IdentityVersion, 405)        /* "Version: " */                                              \
    X(IdentityDeviceId, 406)       /* "Device ID: " */                                            \
    X(NoIdentityAnswer, 407)       /* "No answer to the identity request within 1 second. ..." */ \
    X(NoInputOpen, 408)            /* "No MIDI input device is open: ..." */                      \
    X(WaitingForAnswer, 409)       /* "Waiting for the instrument's answer…" */                   \
    X(ReceiveSyx, 410)             /* "Receive SysEx" */                                          \
    X(ColumnTime, 411)             /* "Time" */                                                   \
    X(ColumnBytes, 412)            /* "Bytes" */                                                  \
    X(ColumnKind, 413)             /* "Kind" */                                                   \
    X(KindArrangementDump, 414)    /* "arrangement dump" */                                       \
    X(KindStyleDump, 415)          /* "style dump" */                                             \
    X(KindProgramDump, 416)        /* "program dump" */                                           \
    X(KindGlobalParameters, 417)   /* "global parameters" */                                      \
    X(KindModeChange, 418)         /* "mode change" */                                            \
    X(KindParameterChange, 419)    /* "parameter change" */                                       \
    X(KindIdentityRequest, 420)    /* "identity request" */                                       \
    X(KindIdentityReply, 421)      /* "identity reply" */                                         \
    X(KindSystemExclusive, 422)    /* "system exclusive" */                                       \
    X(KindShortMessage, 423)       /* "short message" */                                          \
    X(Incomplete, 424)             /* "incomplete" */                                             \
    X(CaptureFull, 425)            /* "The capture has reached its limit of 16 MB: ..." */        \
    X(MessageCut, 426)             /* "A message longer than 256 KB was cut ..." */               \
    X(SaveSelected, 427)           /* "Save selected…" */                                         \
    X(SaveAll, 428)                /* "Save all…" */                                              \
    X(OpenAsDocument, 429)         /* "Open as document" */                                       \
    X(Clear, 430)                  /* "Clear" */                                                  \
    X(NothingToSave, 431)          /* "No complete message to save." */                           \
    X(NotKelvoraDumps, 432)        /* "The chosen messages are not Kelvora dumps ..." */          \
    X(ShowReceived, 433)           /* "Show received" */                                          \
    X(ReceivedMark, 434)           /* "Received:" */

enum class TextId : int {
#define KELVORA_TEXT_ENUM(name, id) name = id,
    KELVORA_TEXT_IDS(KELVORA_TEXT_ENUM)
#undef KELVORA_TEXT_ENUM
};

// Every TextId, in catalogue order.
inline constexpr TextId kTextIds[] = {
#define KELVORA_TEXT_ENUMERATOR(name, id) TextId::name,
    KELVORA_TEXT_IDS(KELVORA_TEXT_ENUMERATOR)
#undef KELVORA_TEXT_ENUMERATOR
};

// The catalogue offsets of the two languages: a text stands at its TextId plus the offset.
inline constexpr int kItalianOffset = 0;
inline constexpr int kEnglishOffset = 200;

} // namespace kelvora
