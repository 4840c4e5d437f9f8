// Platform: the standard output and error streams write the bytes they are given (no
// line-end translation), so that a program's output is the same on every system.
#pragma once

namespace kelvora::platform {

void UseBinaryStandardStreams();

} // namespace kelvora::platform
