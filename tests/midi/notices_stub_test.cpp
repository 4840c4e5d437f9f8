// Stand-in for the notice operations until they land with the catalogue; weak, so the
// real ones win once kelvora_core has them.
#include "app/Notices.h"
#include "catalogue/Catalogue.h"

namespace kelvora {

__attribute__((weak)) std::string Notices::text(int italianId) const { return catalogueText(italianId + LangOffset); }

__attribute__((weak)) int noticeId(int code)
{
    switch (code) {
    case 1: return 1;
    case 13: return 89;
    case 20: return 18;
    case 21: return 19;
    case 22: return 20;
    case 33: return 123;
    default: return 0;
    }
}

__attribute__((weak)) void Notices::ShowNotice(int code, const std::string& title, const std::string& detail)
{
    const int id = noticeId(code);
    MessageText = id == 1 ? detail : (id ? fillPlaceholder(text(id), detail) : std::string());
    prompts->messageBox(MessageText, title, Buttons::Ok);
}

} // namespace kelvora
