// The manual page and the bash completion made from the table of options: every option in
// them, the page well-formed for man, the completion answering as bash asks it.
#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>

#include "base/temporary_folder.h"
#include "command/manual_page.h"
#include "command/options.h"

namespace {

using testing::HasSubstr;

// Turns an option's name into the form the page must hold it in: each hyphen becomes roff's
// escaped minus "\-" and every other character stays, so "--log" is looked for as "\-\-log".
std::string roffName(std::string_view option) {
    std::string out;
    for (const char c : option)
        out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

TEST(ManualPage, HasEveryOptionOfTheTableAndNoMarkupFault) {
    const std::string page = manualPage("3.0");
    EXPECT_THAT(page, testing::StartsWith(".TH VOLTRANE 1 "));
    // For each option of every group in the table, the page must have a tagged paragraph whose
    // bold tag starts with the escaped name; the name goes into the failure message.
    for (const OptionGroup& group : optionGroups())
        for (const OptionDoc& option : group.options)
            EXPECT_THAT(page, HasSubstr(".TP\n.B " + roffName(option.name))) << option.name;
    TemporaryFolder folder;
    std::ofstream(folder / "voltrane.1") << page;
    // -ww turns on all of groff's warnings and -z throws the formatted output away, so only the
    // warnings are left, redirected into a file; an empty file means the markup raised none.
    const std::string command = "groff -man -Tutf8 -ww -z " + (folder / "voltrane.1").string() +
                                " 2>" + (folder / "warnings").string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(contentOf(folder / "warnings"), "");
    // -P-cbu goes to the terminal output driver so the rendered text carries no overstriking, bold
    // or underline sequences, and plain substring checks can work on it.
    const std::string shown = "groff -man -Tutf8 -P-cbu " + (folder / "voltrane.1").string() +
                              " >" + (folder / "shown").string();
    ASSERT_EQ(std::system(shown.c_str()), 0);
    EXPECT_THAT(contentOf(folder / "shown"), HasSubstr("--measure"));
    EXPECT_THAT(contentOf(folder / "shown"), HasSubstr("/dev/serial/by-id/...")) << "no hyphen";
}

// What bash offers after the words typed so far.
std::string completed(const TemporaryFolder& folder, const std::string& words, int current) {
    // Each call writes the completion script and the asking script again, so several calls can
    // share one folder.
    std::ofstream(folder / "voltrane.bash") << bashCompletion();
    // The script sets COMP_WORDS and COMP_CWORD the way bash sets them before it calls a
    // completion function, calls _voltrane, and prints each entry of COMPREPLY on its own line;
    // `words` goes unquoted into a bash array, so '' in it is an empty word being typed.
    std::ofstream(folder / "ask.sh")
        << "source " << (folder / "voltrane.bash").string() << "\n"
        << "COMP_WORDS=(" << words << ")\nCOMP_CWORD=" << current
        << "\n_voltrane\nfor word in \"${COMPREPLY[@]}\"; do echo \"$word\"; done\n";
    // Running from inside the folder means file completion sees only that folder's files, such as
    // run.csv below.
    const std::string command =
        "cd " + folder.path().string() + " && bash ask.sh >" + (folder / "offered").string();
    EXPECT_EQ(std::system(command.c_str()), 0);
    return contentOf(folder / "offered");
}

TEST(BashCompletion, OffersOptionsTheirWordsAndFiles) {
    TemporaryFolder folder;
    EXPECT_EQ(completed(folder, "voltrane --for", 1), "--format\n");
    // Word 3 is the empty word after --format, so the option's values are offered in the order
    // shown.
    EXPECT_EQ(completed(folder, "voltrane --measure --format ''", 3), "json\ncsv\ntext\n");
    EXPECT_EQ(completed(folder, "voltrane --l", 1), "--log\n--landscape\n");
    std::ofstream(folder / "run.csv") << "";
    EXPECT_EQ(completed(folder, "voltrane --log ru", 2), "run.csv\n");
    // --count takes a number, so nothing is offered, not even run.csv.
    EXPECT_EQ(completed(folder, "voltrane --count ''", 2), "") << "a number, no file";
}

} // namespace
