/*
 * Puts stdout and stderr into binary mode on Windows; on other systems the call does nothing.
 */
#include "base/BinaryOutput.h"

#ifdef _WIN32
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#endif

namespace kelvora::platform {

void UseBinaryStandardStreams()
{
#ifdef _WIN32
    // Binary mode stops "\n" from being written out as "\r\n".
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
}

} // namespace kelvora::platform
