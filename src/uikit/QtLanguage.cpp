/*
 * Keeps one translator for Qt's Italian texts and installs or removes it as the run's language
 * changes.
 */
#include "uikit/QtLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "base/CatalogueIds.h"

namespace kelvora {

namespace {

QTranslator& italian()
{
    static QTranslator translator;
    return translator;
}

} // namespace

bool ApplyQtLanguage(int langOffset)
{
    QTranslator& translator = italian();
    if (langOffset != kItalianOffset) {
        QCoreApplication::removeTranslator(&translator);
        return true;
    }
    // Loads only while the translator is empty, so that a failed load is tried again on the next
    // call.
    if (translator.isEmpty()
        && !translator.load("qtbase_it", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&translator);
}

} // namespace kelvora
