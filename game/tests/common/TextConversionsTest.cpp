/*
 * Checks the small helpers that turn text into numbers, flags and back, and the function that
 * builds the user data folder. The conversions are compared with tables of inputs, including null,
 * empty and partly numeric text. The folder test sets the data home in the environment first,
 * because the expected paths start from it.
 */
#include "common/TextConversions.h"
#include "common/UserDataFolder.h"

#include "core/math/Random.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace {

TEST(TextConversions, NumbersAndFlagsReadAsTheScansDo)
{
    // Leading blanks are skipped and reading stops at the first character that is no digit, so
    // "12abc" gives 12. Text with no number at its start gives 0.
    const std::pair<const char*, int> ints[] = {{"12abc", 12}, {"x12", 0}, {"-7", -7}, {"  42", 42}, {"", 0}};
    for (const auto& [text, value] : ints) {
        EXPECT_EQ(StringToInt(text), value) << text;
        EXPECT_EQ(StringToInt(std::string(text)), value) << text;
    }
    EXPECT_EQ(StringToInt(static_cast<const char*>(nullptr)), 0);
    EXPECT_FLOAT_EQ(StringToFloat("2.5kg"), 2.5f);
    EXPECT_EQ(StringToFloat("kg"), 0.0f);

    // The spelling must match exactly: "TRUE" and "2" are false, though "true" and "1" are true.
    const std::pair<const char*, bool> flags[] = {{"true", true}, {"1", true}, {"TRUE", false},
                                                  {"yes", false}, {"2", false}, {"", false}};
    for (const auto& [text, value] : flags)
        EXPECT_EQ(StringToBool(text), value) << text;
    EXPECT_FALSE(StringToBool(static_cast<const char*>(nullptr)));

    EXPECT_TRUE(StringsEqual("a", "a"));
    EXPECT_FALSE(StringsEqual(nullptr, ""));
    // A null text equals nothing, not even another null.
    EXPECT_FALSE(StringsEqual(nullptr, nullptr));
}

TEST(TextConversions, NumbersBecomeTexts)
{
    EXPECT_EQ(IntToString(-305), "-305");
    EXPECT_EQ(FloatToString(0.05f), "0.05");
    EXPECT_EQ(FloatToString(1.5f), "1.5");
    // No trailing zeros or decimal point are kept, so 2.0f becomes "2".
    EXPECT_EQ(FloatToString(2.0f), "2");
    // Pointers are written as upper-case hex, padded with zeros to eight digits and without a 0x
    // prefix.
    EXPECT_EQ(PointerToString(reinterpret_cast<const void*>(0xABCu)), "00000ABC");

    Xml::TiXmlElement element("e");
    element.SetAttribute("name", "Ann");
    std::string out = "before";
    // A missing attribute returns false and leaves the output as it was, so a caller can put its
    // default there first.
    EXPECT_FALSE(ReadAttributeToString(&element, "missing", out));
    EXPECT_EQ(out, "before");
    EXPECT_TRUE(ReadAttributeToString(&element, "name", out));
    EXPECT_EQ(out, "Ann");

    // A fixed seed makes the hundred draws the same on each run.
    Core::SeedRand(1);
    for (int i = 0; i < 100; ++i) {
        float value = RandomFloat(3.0f);
        EXPECT_GE(value, 0.0f);
        EXPECT_LT(value, 3.0f);
    }
}

TEST(UserDataFolder, OneFolderPerModeUnderTheUsersDataHome)
{
    TestSupport::ScopedEnvironment environment;
    environment.Set("XDG_DATA_HOME", "/home/ann/data");
    EXPECT_EQ(GetUserDataFolderFor(0, "x"), "/home/ann/data/Tolmane/Quillar 3/");
    EXPECT_EQ(GetUserDataFolderFor(1, ""), "/home/ann/data/Tolmane/Velmorrand/");
    // Mode 1 appends the second argument to the folder name, while mode 0 above ignores its "x".
    // Mode 5 has no folder of its own and gets the bare data home with a closing slash.
    EXPECT_EQ(GetUserDataFolderFor(1, "2"), "/home/ann/data/Tolmane/Velmorrand2/");
    EXPECT_EQ(GetUserDataFolderFor(5, ""), "/home/ann/data/");
}

}  // namespace
