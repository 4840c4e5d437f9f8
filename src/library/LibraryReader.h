// Reads the library's changed files on a worker thread while the window stays responsive:
// the window starts a run, takes what has been read as often as it likes (putting it into its
// index on its own thread) and shows the progress.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "library/LibraryIndex.h"

namespace kelvora {

class LibraryReader {
public:
    LibraryReader() = default;
    LibraryReader(const LibraryReader&) = delete;
    LibraryReader& operator=(const LibraryReader&) = delete;
    // Stops a run and waits for its thread.
    ~LibraryReader();

    // What a take hands over: the files read since the last take, the number of files of the
    // run (0 until the worker has compared the stamps) and whether the run has ended (its
    // thread is then joined and every file read is in files).
    struct Taken {
        std::deque<LibraryFile> files;
        std::size_t total = 0;
        bool finished = false;
    };

    // Starts a run over the sources that changed since known (StaleSources), read through
    // files (nullptr: the disk); tables and files outlive the run. Not while one runs.
    void start(std::vector<LibrarySource> sources, LibraryKnown known, const NameTables& tables,
               LibraryFiles* files = nullptr);
    // A run has been started and not yet taken finished.
    bool running() const { return worker_.joinable(); }
    Taken take();
    // Ends a run early: the file being read is the last; what was read is dropped.
    void stop();

private:
    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    std::mutex mutex_;
    std::deque<LibraryFile> ready_;
    std::size_t total_ = 0;
};

} // namespace kelvora
