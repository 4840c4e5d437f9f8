// Qt's own texts (message box buttons, file dialogs) in the language of the run.
#pragma once

namespace kelvora {

// Installs Qt's Italian translation for langOffset 0 and removes it for 200 (English, Qt's
// own). True when the texts follow: English, or the Italian translation was found.
bool ApplyQtLanguage(int langOffset);

} // namespace kelvora
