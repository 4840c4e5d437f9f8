// The codes of the notices (ShowNotice) and of the status line (SetStatus). Each names one
// catalogue entry through the tables of Notices.cpp; the texts in the comments are English.
#pragma once

namespace kelvora {

enum class Notice : int {
    GenericError = 0,       // "generic error"
    Bare = 1,               // the detail alone
    Wrong = 2,              // "_ error"
    TooManyStyles = 3,      // no more than 4 styles in a file
    ErrorReading = 4,       // "Error reading _" (wrong data format of a named file)
    NamedFileNotFound = 5,  // "File _ not found"
    DBNotFound = 6,         // "File i5DBArr not found"
    DBDataError = 7,        // "File i5DBArr data error"
    ArrFileMissing = 8,     // arrangement file not found
    DBEmpty = 9,            // "File i5DBArr empty"
    BadOutputId = 10,       // MIDI output device id not valid
    NoText = 11,            // no catalogue entry: the text left by the last notice
    CloseOtherPrograms = 12,
    OutputAccess = 13,      // MIDI output device access error
    BankAMissing = 14,      // "File i5ArrA not found"
    BankBMissing = 15,      // "File i5ArrB not found"
    AlreadyOpen = 16,       // "File already open"
    ReadOnly = 17,          // "Read Only File"
    DiskRead = 18,          // disk read error
    DiskFull = 19,
    OutputInUse = 20,       // MIDI output device already in use
    OutputOpen = 21,        // MIDI output device open error
    NoOutput = 22,          // "Output MIDI Device not found"
    OutputClose = 23,       // MIDI output device close error
    NextRun = 24,           // the change takes effect at the next run
    ReadingError = 25,      // "Reading Error"
    Reading = 26,           // "Reading of "
    FileNotFound = 27,      // "File not found"
    DiskNotReady = 28,
    DiskWrite = 29,         // disk write error
    PathNotFound = 30,      // "Path not found"
    DeviceIo = 31,          // device I/O error
    DataFormat = 32,        // "Data format error"
    NoInput = 33,           // input MIDI device not found
    InputOpen = 34,         // MIDI input device open error
    DeviceNotUsed = 35,     // the MIDI device will not be used
};

enum class Status : int {
    Clear = 0,              // the empty line, normal pointer
    ProcessingStyles = 1,
    LoadingStyles = 2,      // "Loading Styles"
    LoadingArrangement = 3, // "Loading Arrangement"
    LoadingProgram = 4,     // "Loading Program"
    Uncatalogued = 5,       // an id the catalogue lacks: an empty busy line
    Opening = 6,            // "Opening _"
    Processing = 7,         // "Processing _"
    Update = 8,             // "Update _"
};

} // namespace kelvora
