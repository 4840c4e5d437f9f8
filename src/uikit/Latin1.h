// Byte strings (one byte per character, as the instrument's files hold them) to and from
// Qt's strings: each byte is one Latin-1 character.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace kelvora {

inline QString Latin1(std::string_view bytes) { return QString::fromLatin1(bytes.data(), qsizetype(bytes.size())); }
inline std::string Latin1Bytes(const QString& text) { return text.toLatin1().toStdString(); }

} // namespace kelvora
