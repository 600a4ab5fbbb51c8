// Case names from row content: valid GoogleTest names, unique within an instantiation, and the
// same whatever rows stand before them.
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace tarnwick::testing_support {
namespace {

// One row of the text test: the content handed to case_name_text and the exact name it must give
// back.
struct TextCase {
    const char* content;
    const char* name;
};

// Runs at either end are dropped rather than turned into "_", so "  (a)-->(b)  " gives "a_b". Each
// byte of the UTF-8 "Ä" lies outside the kept ranges, so "ÄPFEL" loses its head and gives "PFEL".
// Content with nothing kept, empty or "{ }", gives "blank".
TEST(CaseNameText, KeepsLettersAndDigitsAndJoinsTheRestWithOneUnderscore) {
    const TextCase cases[] = {
        {"MATCH (n:Persn) RETURN n", "MATCH_n_Persn_RETURN_n"},
        {"labels_on_one_node", "labels_on_one_node"},
        {"  (a)-->(b)  ", "a_b"},
        {"x1 <> 2y", "x1_2y"},
        {"ÄPFEL", "PFEL"},
        {"", "blank"},
        {"{ }", "blank"},
    };
    // All rows run in one test, so the content is streamed to say which row failed.
    for (const TextCase& c : cases) EXPECT_EQ(case_name_text(c.content), c.name) << c.content;
}

// The cleaned name is far over 80. The head budget is 80 - 10 - 24 = 46, which ends inside
// "Person", so the head is cut back to 42 characters ending in "Person". The 24-character tail
// starts "n_Person", so its partial word goes and 22 characters stay. That gives 42 + 10 + 22 =
// 74, with no "__" at either join.
TEST(CaseNameText, ShortensALongNameAndKeepsRowsThatDifferInTheMiddleApart) {
    std::string labels;
    for (int i = 0; i < 20; ++i) labels += ":Person";
    const std::string one = "MATCH (a" + labels + ":Movie" + labels + ") RETURN a";
    const std::string other = "MATCH (a" + labels + ":Robot" + labels + ") RETURN a";
    const std::string name = case_name_text(one);
    EXPECT_LE(name.size(), kLongestCaseName);
    EXPECT_TRUE(name.starts_with("MATCH_a_Person_Person_")) << name;
    EXPECT_TRUE(name.ends_with("_Person_Person_RETURN_a")) << name;
    EXPECT_EQ(name.find("__"), std::string::npos) << name;
    // The two rows differ only at Movie/Robot, which falls in the cut middle, so only the hash
    // keeps their names apart.
    EXPECT_NE(case_name_text(other), name);
    // The same content must give the same name on a second call.
    EXPECT_EQ(case_name_text(one), name);
}

// The names a table's rows get, as GoogleTest asks for them.
std::vector<std::string> names_of(const std::vector<std::string>& rows) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The same composition ByContent uses, with the row's place as GoogleTest's index.
        names.push_back(unique_case_name(case_name_text(rows[i]), i));
    }
    return names;
}

// Row 3's own content "a_0_2" collides with the suffixed name of row 1, so it becomes "a_0_2_2".
// "a.0" finds "a_0" and "a_0_2" taken and becomes "a_0_3".
TEST(UniqueCaseName, NumbersRepeatsAndStartsAfreshAtIndexZero) {
    const std::vector<std::string> rows = {"a[0]", "a (0)", "b", "a_0_2", "a.0"};
    const std::vector<std::string> expected = {"a_0", "a_0_2", "b", "a_0_2_2", "a_0_3"};
    EXPECT_EQ(names_of(rows), expected);
    // The second call starts again at index 0, which clears the static set; otherwise every name
    // here would gain a suffix.
    EXPECT_EQ(names_of(rows), expected);  // a second test of the same suite
}

// "RETURN 2" cleans to a name no other row has. Dropping its name at each insertion point must
// therefore leave exactly the original names.
TEST(UniqueCaseName, AnInsertedRowRenamesNoOtherRow) {
    const std::vector<std::string> rows = {"RETURN 1", "RETURN x", "MATCH (n) RETURN n"};
    const std::vector<std::string> before = names_of(rows);
    for (std::size_t at = 0; at <= rows.size(); ++at) {
        std::vector<std::string> grown = rows;
        grown.insert(grown.begin() + static_cast<std::ptrdiff_t>(at), "RETURN 2");
        std::vector<std::string> after = names_of(grown);
        after.erase(after.begin() + static_cast<std::ptrdiff_t>(at));
        EXPECT_EQ(after, before) << "row inserted at " << at;
    }
}

// What GoogleTest registers for a suite of two tests over one table.
class Registered : public ::testing::TestWithParam<const char*> {};

TEST_P(Registered, First) {}
TEST_P(Registered, Second) {}

// "RETURN 1" and "RETURN  1" both clean to "RETURN_1", so the second row is registered as
// "RETURN_1_2" under each test.
INSTANTIATE_TEST_SUITE_P(Rows, Registered, ::testing::Values("RETURN 1", "RETURN  1", "x"),
                         ByContent());

// Reads back what GoogleTest registered; the suite carries the instantiation's "Rows/" prefix, and
// each test name is test/case.
TEST(ByContent, NamesEveryTestOfASuiteAlike) {
    std::vector<std::string> names;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
        if (std::string(suite.name()) != "Rows/Registered") continue;
        for (int j = 0; j < suite.total_test_count(); ++j) {
            names.push_back(suite.GetTestInfo(j)->name());
        }
    }
    std::sort(names.begin(), names.end());  // in case the run shuffles the tests
    const std::vector<std::string> expected = {"First/RETURN_1",  "First/RETURN_1_2",  "First/x",
                                               "Second/RETURN_1", "Second/RETURN_1_2", "Second/x"};
    EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace tarnwick::testing_support
