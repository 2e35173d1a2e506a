/*
 * Checks the dialog helpers from outside. While a ScriptedDialogs lives, each message, question
 * and file dialog is recorded in order and answered from its queue. With none alive, messages go
 * to standard error, questions get No and file dialogs an empty name. Scripts nest, the innermost
 * taking the calls. A parameterised suite checks qtFileFilter's conversion to Qt filter syntax.
 */
#include <gtest/gtest.h>

#include <QString>

#include <ostream>
#include <string>
#include <vector>

#include "vcl/dialogs.h"

// Found by argument-dependent lookup, so in the namespace of ShownDialog.
void PrintTo(const ShownDialog& d, std::ostream* out) {
    *out << static_cast<int>(d.kind) << " \"" << d.title.toStdString() << "\" \""
         << d.text.toStdString() << "\" \"" << d.fileName.toStdString() << '"';
}

namespace {

TEST(ScriptedDialogs, RecordEveryDialogAndAnswerFromTheScript) {
    ScriptedDialogs script;
    // One queued Yes: the first question gets it, and the second finds the queue empty and gets
    // No.
    script.answerNextQuestion(true);
    // The queued name goes to the next file dialog, the save dialog here; the open dialog after it
    // finds none and returns an empty string.
    script.chooseNextFileName("/tmp/report.csv");

    showInformation("saved  ");
    showWarning("check the address  ");
    showCritical("COM Port is not opened yet!");
    EXPECT_TRUE(askYesNo("Overwrite?", "Confirm"));
    EXPECT_FALSE(askYesNo("Overwrite again?", "Confirm"));
    EXPECT_EQ(chooseSaveFileName("CSV File(.csv)|*.csv", "TestFile"), "/tmp/report.csv");
    EXPECT_EQ(chooseOpenFileName("KTR3310 Record File(.vtr)|*.vtr"), "");

    // Message boxes carry a fixed title and questions the caption they were given; file dialogs
    // record their filter as text and the default name as fileName.
    const std::vector<ShownDialog> expected = {
        {DialogKind::Information, "KTR3310  Plus", "saved  ", {}},
        {DialogKind::Warning, "KTR3310  Plus", "check the address  ", {}},
        {DialogKind::Critical, "KTR3310  Plus", "COM Port is not opened yet!", {}},
        {DialogKind::Question, "Confirm", "Overwrite?", {}},
        {DialogKind::Question, "Confirm", "Overwrite again?", {}},
        {DialogKind::SaveFile, {}, "CSV File(.csv)|*.csv", "TestFile"},
        {DialogKind::OpenFile, {}, "KTR3310 Record File(.vtr)|*.vtr", {}},
    };
    EXPECT_EQ(script.shown(), expected);
}

// With no window and no script, as a windowless command runs: every message one line on
// standard error, a question answered No, a file dialog cancelled; nothing waits.
TEST(WithoutAWindow, MessagesGoToStandardErrorAndQuestionsAreAnsweredNo) {
    testing::internal::CaptureStderr();
    showInformation("Communication error, please restart!");
    showCritical("The configured serial port was not found.\n1. Check the cable.");
    const bool yes = askYesNo("The file already exists. Replace it?", "Replace File");
    const QString opened = chooseOpenFileName("KTR3310 Record File(.vtr)|*.vtr");
    const QString saved = chooseSaveFileName("CSV File(.csv)|*.csv", "TestFile");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(yes);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(saved.isEmpty());
    // Each line gets the program prefix, and a newline inside a message becomes a space so one
    // message stays one line; a question also notes the No it got.
    EXPECT_EQ(said, "voltrane: Communication error, please restart!\n"
                    "voltrane: The configured serial port was not found. 1. Check the cable.\n"
                    "voltrane: The file already exists. Replace it? (answered No: no window to "
                    "ask in)\n");
}

TEST(ScriptedDialogs, AnInnerScriptHandsBackToTheOuterOne) {
    ScriptedDialogs outer;
    outer.answerNextQuestion(true);
    {
        ScriptedDialogs inner;
        showInformation("inner");
        // The inner script has nothing queued, so it answers No and leaves the outer one's Yes for
        // later.
        EXPECT_FALSE(askYesNo("inner question", "c"));
        EXPECT_EQ(inner.shown().size(), 2u);
    }
    showInformation("outer");
    EXPECT_TRUE(askYesNo("outer question", "c"));
    ASSERT_EQ(outer.shown().size(), 2u);
    // The outer script recorded only what came after the inner one ended.
    EXPECT_EQ(outer.shown()[0].text, "outer");
}

struct FilterCase {
    const char* name;
    const char* filter;
    const char* expected;
};

// Prints only the filter; the readable test name comes from name through the lambda given to the
// instantiation.
void PrintTo(const FilterCase& c, std::ostream* out) {
    *out << '"' << c.filter << '"';
}

class QtFileFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(QtFileFilter, ListsEachDescriptionWithItsPatterns) {
    EXPECT_EQ(qtFileFilter(GetParam().filter), GetParam().expected);
}

// Descriptions and patterns alternate between bars; each pair becomes "description (patterns)",
// pairs are joined by ";;", and semicolons between patterns become spaces, as TwoPatterns shows.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, QtFileFilter,
    testing::Values(FilterCase{"OneDescription", "CSV File(.csv)|*.csv", "CSV File(.csv) (*.csv)"},
                    FilterCase{"TwoDescriptions", "Test File(.vtm)|*.vtm|All files|*",
                               "Test File(.vtm) (*.vtm);;All files (*)"},
                    FilterCase{"TwoPatterns", "Tables|*.csv;*.txt", "Tables (*.csv *.txt)"},
                    FilterCase{"Empty", "", ""}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
