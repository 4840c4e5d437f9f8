/*
 * Runs one pass of the library read on a worker thread. The worker compares stamps with
 * StaleSources, reads each stale file, and appends it to ready_ under mutex_. take swaps ready_
 * out, and stop_ and done_ are atomics that signal between the threads.
 */
#include "library/LibraryReader.h"

#include <utility>

namespace kelvora {

LibraryReader::~LibraryReader() { stop(); }

void LibraryReader::start(std::vector<LibrarySource> sources, LibraryKnown known, const NameTables& tables,
                          LibraryFiles* files)
{
    // start must not be called while worker_ is still joinable, because assigning to a joinable
    // std::thread calls std::terminate; a finished take or stop clears it first.
    stop_ = false;
    done_ = false;
    total_ = 0;
    ready_.clear();
    worker_ = std::thread([this, sources = std::move(sources), known = std::move(known), &tables, files] {
        // The disk reader is created inside the worker, so its folder lists live for this run
        // only.
        DiskLibraryFiles disk;
        LibraryFiles& from = files ? *files : disk;
        const std::vector<LibrarySource> todo = StaleSources(sources, known, from);
        {
            const std::lock_guard lock(mutex_);
            total_ = todo.size();
        }
        for (const LibrarySource& s : todo) {
            // stop_ is checked only between files, so a file already being read is finished first.
            if (stop_)
                break;
            LibraryFile f = ReadLibraryFile(s, from, tables);
            const std::lock_guard lock(mutex_);
            ready_.push_back(std::move(f));
        }
        // done_ is set after the last push, which is why take reads it before it swaps ready_.
        done_ = true;
    });
}

LibraryReader::Taken LibraryReader::take()
{
    Taken t;
    // Read before the files: a run seen ended has handed over every file it read.
    t.finished = done_;
    {
        const std::lock_guard lock(mutex_);
        t.files.swap(ready_);
        t.total = total_;
    }
    // Joining here makes running() false, so the caller can start a new run.
    if (t.finished && worker_.joinable())
        worker_.join();
    return t;
}

void LibraryReader::stop()
{
    stop_ = true;
    if (worker_.joinable())
        worker_.join();
    const std::lock_guard lock(mutex_);
    // Files read before the stop are discarded, not handed over.
    ready_.clear();
}

} // namespace kelvora
