/*
 * Checks conversion between Windows-1251 bytes and wide text, both ways, and what becomes of
 * characters the code page lacks.
 */
#include "cp1251.h"

#include <gtest/gtest.h>

using namespace qb;

TEST(Cp1251, RussianTextBothWays) {
    const std::string bytes = "\xC1\xF3\xE4\xE8\xEB\xFC\xED\xE8\xEA 1.0";  // as plug-ins return it
    EXPECT_EQ(FromCp1251(bytes), L"Будильник 1.0");
    EXPECT_EQ(ToCp1251(L"Будильник 1.0"), bytes);
    EXPECT_EQ(ToCp1251(L"Ёё№«»—"), "\xA8\xB8\xB9\xAB\xBB\x97");
}

TEST(Cp1251, EveryByteSurvivesARoundTrip) {
    std::string all;
    // Zero is left out. The counter is an int, since an unsigned char would wrap from 255 to 0 and
    // never end the loop.
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::wstring text = FromCp1251(all);
    ASSERT_EQ(text.size(), all.size());
    EXPECT_TRUE(FitsCp1251(text));
    EXPECT_EQ(ToCp1251(text), all);
}

TEST(Cp1251, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_FALSE(FitsCp1251(L"C:\\日本\\a.exe"));
    EXPECT_EQ(ToCp1251(L"C:\\日本\\a.exe"), "C:\\??\\a.exe");
    EXPECT_TRUE(FitsCp1251(L"C:\\Программы\\a.exe"));
}
