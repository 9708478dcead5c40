/*
 * Checks which byte strings are taken as a path handed over by a second copy, and the wide text
 * they turn into. A payload counts only when it is path text followed by exactly one NUL at its
 * very end; otherwise the result holds no value. IsPathText is tested on wide text for the same
 * kinds of refusal.
 */
#include "forwarded_path.h"

#include <gtest/gtest.h>

using namespace qb;

TEST(ForwardedPath, OnlyATerminatedPathOfTheSecondCopyIsTaken) {
    struct Case {
        std::string payload;
        const wchar_t* path;  // nullptr: ignored
    };
    const Case cases[] = {
        {std::string("C:\\a.txt\0", 9), L"C:\\a.txt"},
        {std::string("C:\\\xCF\xF0\xEE.txt\0", 11), L"C:\\Про.txt"},
        {std::string("\\\\server\\share\\x\0", 17), L"\\\\server\\share\\x"},
        {std::string("\\\\?\\C:\\long\0", 12), L"\\\\?\\C:\\long"},
        {std::string("relative\\a b.txt\0", 17), L"relative\\a b.txt"},
        {"", nullptr},                                          // nothing at all
        {std::string("\0", 1), nullptr},                        // empty
        {"C:\\a.txt", nullptr},                                 // no terminating NUL within its length
        {std::string("C:\\a\0.txt\0", 10), nullptr},            // an embedded NUL
        {std::string("C:\\a.txt\0\0", 10), nullptr},            // bytes after the text
        {std::string("C:\\a\r\n.txt\0", 11), nullptr},          // control characters
        {std::string("C:\\a\t.txt\0", 10), nullptr},
        {std::string("\x02" "C:\\a.txt\0", 10), nullptr},
        {std::string("C:\\*.txt\0", 9), nullptr},               // no name can hold these
        {std::string("C:\\a?.txt\0", 10), nullptr},
        {std::string("<C:\\a.txt>\0", 11), nullptr},
        {std::string("C:\\a|b\0", 7), nullptr},
        {std::string("\"C:\\a.txt\"\0", 11), nullptr},
        {std::string(kMaxPathText + 1, 'a') + '\0', nullptr},   // longer than any path
    };
    for (const Case& c : cases) {
        const std::optional<std::wstring> path = ForwardedPath(c.payload);
        if (c.path) {
            ASSERT_TRUE(path.has_value()) << testing::PrintToString(c.payload);
            EXPECT_EQ(*path, c.path);
        } else {
            EXPECT_FALSE(path.has_value()) << testing::PrintToString(c.payload);
        }
    }
    // The limit counts the text without its NUL: exactly kMaxPathText characters still pass, while
    // the last case above has one more and is refused.
    EXPECT_TRUE(ForwardedPath(std::string(kMaxPathText, 'a') + '\0').has_value());
}

TEST(ForwardedPath, DroppedNamesAreCheckedTheSameWay) {
    EXPECT_TRUE(IsPathText(L"C:\\Αρχείο.txt"));
    EXPECT_TRUE(IsPathText(L"C:\\标签\\file:stream"));
    EXPECT_FALSE(IsPathText(L""));
    EXPECT_FALSE(IsPathText(L"C:\\a\nb"));
    EXPECT_FALSE(IsPathText(L"C:\\a?b"));
}
