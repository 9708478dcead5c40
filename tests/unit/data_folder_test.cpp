/*
 * Checks which folder holds the data files and which of them are carried into a user's folder.
 * ChooseDataFolder decides from the program folder, whether it can be written and the application
 * data folder; FilesToCarry compares two lists of names.
 */
#include "data_folder.h"

#include <gtest/gtest.h>

using namespace qb;

TEST(DataFolder, BesideTheProgramWhileItsFolderCanBeWritten) {
    struct Case {
        const char* name;
        std::wstring program;
        bool writable;
        std::wstring appData;
        std::wstring folder;
        bool user;
    };
    // The program folder wins while it is writable. Otherwise a fixed folder name under
    // application data is used, even for C:\P\, whose own name differs. Without an application
    // data path the program folder stays and userFolder is false. The result ends in one backslash
    // whether or not the input did.
    const Case cases[] = {
        {"portable copy", L"E:\\Tools\\QB\\", true, L"C:\\Users\\u\\AppData\\Roaming", L"E:\\Tools\\QB\\", false},
        {"program folder without backslash", L"E:\\Tools\\QB", true, L"C:\\A", L"E:\\Tools\\QB\\", false},
        {"all-users install", L"C:\\Program Files\\Quillbank 2 beta\\", false, L"C:\\Users\\u\\AppData\\Roaming",
         L"C:\\Users\\u\\AppData\\Roaming\\Quillbank 2 beta\\", true},
        {"application data with backslash", L"C:\\P\\", false, L"C:\\Users\\u\\AppData\\Roaming\\",
         L"C:\\Users\\u\\AppData\\Roaming\\Quillbank 2 beta\\", true},
        {"no application data folder", L"C:\\P\\", false, L"", L"C:\\P\\", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DataFolderChoice choice = ChooseDataFolder(c.program, c.writable, c.appData);
        EXPECT_EQ(choice.folder, c.folder);
        EXPECT_EQ(choice.userFolder, c.user);
    }
}

TEST(DataFolder, CarriesOverOnlyWhatTheUserFolderLacks) {
    EXPECT_EQ(DataFileNames(),
              (std::vector<std::wstring>{L"qbsettings.dat", L"qbtrigger.dat", L"qbplugins.dat", L"qborganizer.dat"}));
    struct Case {
        const char* name;
        std::vector<std::wstring> beside, inUser, carry;
    };
    // A file the user folder already has is not carried. Names match without regard to case, so
    // QBPLUGINS.DAT counts as present, and the result keeps the order of the first list.
    const Case cases[] = {
        {"first start", DataFileNames(), {}, DataFileNames()},
        {"nothing beside the program", {}, {}, {}},
        {"user folder is newer", DataFileNames(), DataFileNames(), {}},
        {"two missing", DataFileNames(), {L"qbsettings.dat", L"QBPLUGINS.DAT"}, {L"qbtrigger.dat", L"qborganizer.dat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FilesToCarry(c.beside, c.inUser), c.carry);
    }
}
