// Platform: the data of a written file flushed to the disk, and whether a file may be
// replaced. The one place where these differ between the systems.
#pragma once

#include <cstdio>
#include <string>

namespace kelvora::platform {

// Flushes the stream and the system's buffers of its file to the disk: 0 or an errno.
int FlushToDisk(std::FILE* f);

// An errno when path exists and this user may not write it (EACCES), else 0.
int CheckWritable(const std::string& path);

} // namespace kelvora::platform
