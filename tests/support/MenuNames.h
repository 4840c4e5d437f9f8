// Menu items by an object name built at run time ("mnuDevMIDIOut_" + k); literal names are
// checked by the compiler (MenuRef).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "base/MenuModel.h"

namespace kelvora::test {

inline MenuItem MenuItemNamed(std::string_view name)
{
    for (std::size_t i = 0; i < kMenuItemCount; ++i)
        if (kMenuItemNames[i] == name)
            return MenuItem(i);
    throw std::invalid_argument("not a menu item: " + std::string(name));
}

} // namespace kelvora::test
