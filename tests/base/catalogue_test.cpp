/*
 * Checks the text catalogue, where each Italian text has an integer id and, in these tests, its
 * English text sits 200 ids higher. catalogueEntry gives an optional text that is empty for ids
 * outside the listed blocks, while catalogueText gives a plain string. The tests fix the bounds
 * and gaps of the blocks, the exact bytes of sample texts, and fillPlaceholder's single
 * substitution. Later tests require each added id range to exist in both languages, and every id
 * in kTextIds to exist as well.
 */
#include <gtest/gtest.h>

#include "base/Catalogue.h"

using namespace kelvora;

TEST(Catalogue, HoldsExactlyTheListedIds)
{
    // Present in both languages at the ends of each block and around the gaps.
    for (int id : {1, 30, 37, 54, 62, 118, 121, 124, 126, 128})
        EXPECT_TRUE(catalogueEntry(id) && catalogueEntry(id + 200)) << id;
    // Gaps of both blocks, 119/120/320 absent, 319 present, nothing outside the blocks.
    for (int id : {0, 31, 36, 55, 61, 119, 120, 125, 129, 200, 231, 255, 320, 325, 329})
        EXPECT_FALSE(catalogueEntry(id)) << id;
    // 319 exists although 119 does not, so the pairing across languages is not one to one
    // everywhere.
    EXPECT_EQ(catalogueEntry(319), "Open Bsq");
    // For the absent id 120, catalogueText returns an empty string instead of failing.
    EXPECT_EQ(catalogueText(120), "");
}

TEST(Catalogue, TextsAreByteExact)
{
    struct Case {
        int id;
        const char* text;
    };
    // Accented letters are written as UTF-8 byte escapes, and each text is compared byte for byte.
    // Ids 291 and 308 show that two similar English texts differ only in letter case, so neither
    // may be normalised.
    const Case cases[] = {
        {1, "_"},
        {2, "&File"},
        {5, "Informazioni"},
        {205, "&About"},
        {7, "&Esci"},
        {207, "E&xit"},
        {18, "Dispositivo MIDI di Uscita gi\xC3\xA0 in uso"},
        {25, "Unit\xC3\xA0 non disponibile"},
        {52, "Il file \xC3\xA8 stato modificato"},
        {66, "Il cambio avr\xC3\xA0 effetto alla prossima esecuzione del programma"},
        {266, "The change will take place next time you will run the programme"},
        {82, "Non sono consentiti pi\xC3\xB9 di 4 stili per file"},
        {94, "L'Arrangement \xC3\xA8 stato modificato."},
        {105, "Lettura di "},
        {305, "Reading "},
        {115, "Salva "},
        {315, "Saving "},
        {97, "Scegliere la directory del file aperto come directory di lavoro di i5DBArr ?"},
        {108, "Messaggi MIDI"},
        {291, "MIDI messages"},
        {308, "MIDI Messages"},
        {118, "Il Dispositivo MIDI non sar\xC3\xA0 utilizzato"},
        {328, "MIDI In device"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(catalogueText(c.id), c.text) << c.id;
}

TEST(Catalogue, PlaceholderReplacesOnlyTheFirstUnderscore)
{
    struct Case {
        const char* text;
        const char* detail;
        const char* expected;
    };
    // Traced: "a_b_c" with X gives "aXb_c". An empty detail removes the underscore entirely, an
    // underscore inside the detail is copied as it is, and a text without an underscore comes back
    // unchanged.
    const Case cases[] = {
        {"no mark", "X", "no mark"},
        {"a_b_c", "X", "aXb_c"},
        {"_", "", ""},
        {"_", "only", "only"},
        {"File _ not found", "a_b", "File a_b not found"},
        {"end_", "X", "endX"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fillPlaceholder(c.text, c.detail), c.expected) << c.text;
}

TEST(Catalogue, TextsOfSysExFilesCompareAndUndoInBothLanguages)
{
    for (int id = 160; id <= 169; ++id)
        EXPECT_TRUE(catalogueEntry(id) && catalogueEntry(id + 200)) << id;
    EXPECT_EQ(catalogueEntry(364), "show all");
    // The trailing ellipsis is compared byte for byte, like every other text.
    EXPECT_EQ(catalogueEntry(360), "Export SysEx…");
    EXPECT_EQ(catalogueEntry(180), "Cartella dati:");
    EXPECT_EQ(catalogueEntry(380), "Data folder:");
}

TEST(Catalogue, TransferTextsInBothLanguages)
{
    for (int id = 170; id <= 176; ++id)
        EXPECT_TRUE(catalogueEntry(id) && catalogueEntry(id + 200)) << id;
    EXPECT_EQ(catalogueEntry(370), " (bridge: short messages only, use the ALSA port)");
    EXPECT_EQ(catalogueEntry(173), "Trasferimento MIDI non riuscito: _");
}

TEST(Catalogue, TextsOfTheSearchWindowInBothLanguages)
{
    for (int id = 190; id <= 199; ++id)
        EXPECT_TRUE(catalogueEntry(id) && catalogueEntry(id + 200)) << id;
    EXPECT_EQ(catalogueEntry(390), "Search Arrangements");
    EXPECT_EQ(catalogueEntry(190), "Cerca Arrangement");
}

// Gaps are allowed in these ranges. Only an id present in one language and absent in the other
// fails, so each id from 130 to 140 and from 160 to 199 must exist in both languages or in
// neither.
TEST(Catalogue, EveryAddedTextHasBothLanguages)
{
    for (int id = 130; id <= 140; ++id)
        EXPECT_EQ(catalogueEntry(id).has_value(), catalogueEntry(id + 200).has_value()) << id;
    for (int id = 160; id <= 199; ++id)
        EXPECT_EQ(catalogueEntry(id).has_value(), catalogueEntry(id + 200).has_value()) << id;
}

TEST(Catalogue, ListeningTextsInBothLanguages)
{
    for (int id = 400; id <= 434; ++id)
        EXPECT_TRUE(catalogueEntry(id) && catalogueEntry(id + 200)) << id;
    // 435 lies just past the Italian block, while 599 and 635 lie just outside the English one.
    for (int id : {435, 599, 635})
        EXPECT_FALSE(catalogueEntry(id)) << id;
    EXPECT_EQ(catalogueEntry(610), "Receive SysEx");
    EXPECT_EQ(catalogueEntry(433), "Mostra ricevuti");
    EXPECT_EQ(catalogueEntry(633), "Show received");
}

TEST(Catalogue, EveryNamedTextIsInBothLanguages)
{
    // Each named id must exist in Italian and also kEnglishOffset ids above it.
    for (TextId id : kTextIds) {
        EXPECT_TRUE(catalogueEntry(int(id))) << int(id);
        EXPECT_TRUE(catalogueEntry(int(id) + kEnglishOffset)) << int(id);
    }
    // catalogueText also accepts a TextId with a language offset, where 0 selects Italian.
    EXPECT_EQ(catalogueText(TextId::TransferCancelled, kEnglishOffset), "Transfer cancelled");
    EXPECT_EQ(catalogueText(TextId::ReceivedMark, 0), "Ricevuto:");
}
