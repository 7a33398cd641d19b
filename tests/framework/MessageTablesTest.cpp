/*
 * Checks how the global caption tables get their English defaults and how a language file
 * overrides them. A test writes LangAI.ini into the temporary install root, calls
 * InitMessageTables and reads the tables. Because the tables outlive a test, the fixture reloads
 * them from an emptied file afterwards.
 */
#include <gtest/gtest.h>

#include "FrameworkTestSupport.h"
#include "TranslateForm.h"

using testing_support::InstallRootTest;

namespace {

class MessageTablesTest : public InstallRootTest {
 protected:
  void TearDown() override {
    // Leave the tables at their defaults for the other tests.
    root.WriteFile("ini/LangAI.ini", "");
    // Has to follow the emptying of the file, or the test's own overrides would be read again.
    InitMessageTables();
  }
};

TEST_F(MessageTablesTest, WithoutLanguageFileTheEnglishDefaultsStand) {
  InitMessageTables();
  EXPECT_EQ(Errors[0], "Create document!");
  EXPECT_EQ(Errors[1], "Select objects!");
  EXPECT_EQ(Errors[2], "");
  EXPECT_EQ(ButtonCapAItions[0], "Yes");
  EXPECT_EQ(ButtonCapAItions[2], "OK");
  EXPECT_EQ(ButtonCapAItions[7], "Continue");
  EXPECT_EQ(Units[5], "inch");
  EXPECT_EQ(Units[10], "s");
  ASSERT_EQ(ProgressCaptions.size(), 47u);
  // The designed 35 items and the ones the module added after them.
  ASSERT_GE(ProgressCaptions[32].size(), 35u);
  EXPECT_EQ(ProgressCaptions[32][5], "Select stone!");
  EXPECT_EQ(ProgressCaptions[32][28], "Pick center of Master-Shape object");
  EXPECT_EQ(ProgressCaptions[32][6], "");
  EXPECT_EQ(ProgressCaptions[32][34], "");
  // Row 32 is the one row with items; the other 46 exist but are empty, so indexing into them
  // directly would be out of range.
  for (int r = 0; r < 47; ++r) {
    if (r == 32) continue;
    EXPECT_TRUE(ProgressCaptions[r].empty()) << "row " << r;
  }
}

TEST_F(MessageTablesTest, LanguageFileOverridesOnlyTheItemsOfEachTable) {
  // Keys match as three digits with leading zeros. An absent key keeps the default, an empty value
  // clears it, and an index past the end is dropped without growing the table.
  root.WriteFile("ini/LangAI.ini",
                 "[ProgressCaptions32]\n"
                 "005=Stein wählen!\n"
                 "999=beyond the row\n"
                 "7=not a three-digit key\n"
                 "009=\n"
                 "[errors]\n"  // section names compare without regard to case
                 "100=last error\n"
                 "101=beyond the table\n"
                 "[ButtonCapAItions]\n"
                 "002=Okay\n"
                 "[ProgressCaptions7]\n"
                 "000=row seven has no items\n");
  InitMessageTables();
  EXPECT_EQ(ProgressCaptions[32][5], "Stein wählen!");
  EXPECT_EQ(ProgressCaptions[32][4], "Stones should be with different diameters");
  EXPECT_EQ(ProgressCaptions[32][7], "") << "key 7 is not 007";
  EXPECT_EQ(ProgressCaptions[32][9], "") << "an empty value empties the entry";
  EXPECT_EQ(ProgressCaptions[32][10], "Price");
  EXPECT_GE(ProgressCaptions[32].size(), 35u);
  EXPECT_EQ(Errors[100], "last error");
  EXPECT_EQ(Errors[1], "Select objects!");
  EXPECT_EQ(ButtonCapAItions[2], "Okay");
  EXPECT_TRUE(ProgressCaptions[7].empty());
  // ProgressCaption gives an empty string for an item its row does not have, where plain indexing
  // would be invalid.
  EXPECT_EQ(ProgressCaption(7, 0), "");
  EXPECT_EQ(ProgressCaption(32, 5), "Stein wählen!");
  EXPECT_EQ(ProgressCaption(32, 999), "");
}

TEST_F(MessageTablesTest, LoadIniStringArrayStopsAtTheTablesEnd) {
  root.WriteFile("ini/x.ini", "[S]\n000=a\n001=b\n002=c\n003=d\n");
  std::vector<std::string> table(3, "keep");
  // The second argument is the last index to load, inclusive: -1 loads nothing and 1 loads 000 and
  // 001. With 10 the table's size of 3 is the limit, so 003 is dropped.
  LoadIniStringArray(table, -1, "c:\\Mivo\\ini\\x.ini", "S");
  EXPECT_EQ(table, (std::vector<std::string>{"keep", "keep", "keep"}));
  LoadIniStringArray(table, 1, "c:\\Mivo\\ini\\x.ini", "S");
  EXPECT_EQ(table, (std::vector<std::string>{"a", "b", "keep"}));
  LoadIniStringArray(table, 10, "c:\\Mivo\\ini\\x.ini", "S");
  EXPECT_EQ(table, (std::vector<std::string>{"a", "b", "c"}));
  LoadIniStringArray(table, 2, "c:\\Mivo\\ini\\missing.ini", "S");
  EXPECT_EQ(table, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(PadIntToStr, PadsBelowEachPowerOfTen) {
  // The value decides the zeros, one for each power of ten it lies below, not the length of the
  // text. So -5 at width 3 is below 10 and 100 and becomes 00-5, while 1234 is not cut.
  struct Case {
    int value, width;
    const char* text;
  } cases[] = {{0, 3, "000"},   {7, 3, "007"},  {42, 3, "042"}, {100, 3, "100"}, {1234, 3, "1234"},
               {5, 1, "5"},     {5, 0, "5"},    {9, 7, "0000009"}, {-5, 3, "00-5"}, {3, 12, "000000000003"}};
  for (const Case& c : cases) EXPECT_EQ(PadIntToStr(c.value, c.width), c.text) << c.value << " " << c.width;
}

}  // namespace
