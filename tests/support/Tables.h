// The program's name tables, built once for the whole test executable.
#pragma once

#include "formats/NameTables.h"

namespace kelvora::test {

inline const NameTables& tables()
{
    static const NameTables t = BuildNameTables();
    return t;
}

} // namespace kelvora::test
