/*
 * Checks the comma text format in both directions: how a list of lines is written, how a text is
 * read into lines, and that writing then reading gives the same list. The first two tests use
 * fixed tables, since a round trip alone would not notice a writer and a reader that changed
 * together. The reader accepts more than the writer produces, so reading and then writing need not
 * give the same text.
 */
#include "comma_text.h"

#include <gtest/gtest.h>

#include <random>

using namespace qb;
using Lines = std::vector<std::wstring>;

namespace {

// Brackets around the list and around each line keep an empty list, shown as [], apart from a list
// with one empty line, shown as [<>].
std::wstring Show(const Lines& lines) {
    std::wstring s = L"[";
    for (const auto& l : lines) s += L"<" + l + L">";
    return s + L"]";
}

}  // namespace

TEST(CommaText, WritesLinesAsThePlatformDoes) {
    struct Case {
        Lines lines;
        std::wstring text;
    };
    // An empty list and a single empty line must give different texts, so the lone empty line is
    // written as a pair of quotes; with two, the comma is enough.
    const Case cases[] = {
        {{}, L""},
        {{L""}, L"\"\""},
        {{L"", L""}, L","},
        {{L"a", L""}, L"a,"},
        {{L"", L"a"}, L",a"},
        {{L"one"}, L"one"},
        {{L"купить хлеб", L"молоко"}, L"\"купить хлеб\",молоко"},
        {{L"a,b"}, L"\"a,b\""},
        {{L"say \"hi\""}, L"\"say \"\"hi\"\"\""},
        {{L"\""}, L"\"\"\"\""},
        {{L"tab\there"}, L"\"tab\there\""},
        {{L"x\r\ny"}, L"\"x\r\ny\""},
        {{std::wstring(L"a\0b", 3)}, std::wstring(L"\"a\0b\"", 5)},
        {{L"\x1F"}, L"\"\x1F\""},
        {{L"a!b", L"C:\\Program"}, L"a!b,C:\\Program"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToCommaText(c.lines), c.text) << Show(c.lines);
}

TEST(CommaText, ReadsItemsSeparatorsAndQuotes) {
    struct Case {
        std::wstring text;
        Lines lines;
    };
    // Commas, blanks, line breaks and NUL are kept inside quotes; bare, they end the item, and a
    // NUL ends the whole text.
    const Case cases[] = {
        {L"", {}},
        {L"  \t ", {}},
        {L"\"\"", {L""}},
        {L"a b", {L"a", L"b"}},  // unquoted items end at blanks
        {L"  a ,  b  ", {L"a", L"b"}},
        {L"a,", {L"a", L""}},  // a comma that ends the text adds an empty line
        {L"a, ", {L"a"}},      // ... but not one followed by blanks
        {L",", {L"", L""}},
        {L"a,,b", {L"a", L"", L"b"}},
        {L"\"a \"\"b\"\" c\",d", {L"a \"b\" c", L"d"}},
        {L"\"\"\"\"", {L"\""}},
        {L"\"x\r\ny\"", {L"x\r\ny"}},
        {L"x\r\ny", {L"x", L"y"}},
        {L"\"ab\"cd,e", {L"ab", L"cd", L"e"}},  // text after a closing quote starts an item
        {L"\"abc", {L"abc"}},                   // an unterminated quote runs to the end
        {L"\"a,b", {L"a,b"}},
        {std::wstring(L"a\0b,c", 5), {L"a"}},  // a bare NUL ends the text
        {std::wstring(L"\"a\0b\",c", 7), {std::wstring(L"a\0b", 3), L"c"}},
        {L"ёЖ,Я", {L"ёЖ", L"Я"}},
    };
    for (const auto& c : cases) EXPECT_EQ(FromCommaText(c.text), c.lines) << c.text;
}

TEST(CommaText, AwkwardLinesComeBackUnchanged) {
    const Lines cases[] = {
        {},
        {L""},
        {L"", L""},
        {L"", L"", L""},
        {L"a", L"", L""},
        {L"", L"a"},
        {L" "},
        {L" lead", L"trail ", L"in side"},
        {L"\"", L"\"\"", L"\"q\""},
        {L",", L",,", L"a,b"},
        {L"line one\r\nline two", L"\r", L"\n"},
        {L"Напоминание: \"встреча\", 15:00", L"", L"конец"},
        {std::wstring(L"\0", 1), L"x"},
    };
    for (const auto& lines : cases) EXPECT_EQ(FromCommaText(ToCommaText(lines)), lines) << Show(lines);
}

TEST(CommaText, RandomListsRoundTrip) {
    // The length is given because the last character is a NUL, which the constructor would
    // otherwise take as the end.
    const std::wstring alphabet(L"ab \",\r\n\tЯ\x01\0", 11);
    std::mt19937 rng(20240305);  // fixed seed: the same lists every run
    for (int n = 0; n < 2000; ++n) {
        // Zero to four lines of zero to five characters, so empty lists and empty lines turn up
        // often.
        Lines lines(rng() % 5);
        for (auto& line : lines) {
            const size_t length = rng() % 6;
            for (size_t i = 0; i < length; ++i) line += alphabet[rng() % alphabet.size()];
        }
        ASSERT_EQ(FromCommaText(ToCommaText(lines)), lines) << Show(lines);
    }
}
