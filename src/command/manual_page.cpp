/*
 * Builds two texts from the shared option tables in options.cpp: a man(7) page and a bash
 * completion script. manualPage walks the usage lines, the option groups and the closing notes in
 * that order. Every piece of table text passes through roff, so its backslashes, minus signs and
 * leading dots cannot act as markup; group headings are also upper-cased. bashCompletion walks the
 * same groups and sorts each option, by its argument text, into the words offered after "voltrane"
 * and two case patterns of the script.
 */
#include "command/manual_page.h"

#include "command/options.h"

namespace {

// Text as roff shows it: a backslash and a minus escaped, a line never beginning with a dot
// or a quote.
std::string roff(std::string_view text) {
    // Example: "--port" becomes "\-\-port" and "a\b" becomes "a\eb". Each input character is
    // looked at once, so an escape just written is never escaped again.
    std::string out;
    for (const char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // The check runs on the escaped text, so only a literal dot or quote in the first place
    // triggers it. \& is roff's zero-width mark, which keeps the line from being read as a
    // request.
    if (!out.empty() && (out.front() == '.' || out.front() == '\''))
        out.insert(0, "\\&");
    return out;
}

// Only ASCII a to z change; any other byte, including the bytes of UTF-8 sequences, is kept as it
// is.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return out;
}

} // namespace

std::string manualPage(std::string_view version) {
    std::string page = ".TH VOLTRANE 1 \"\" \"Voltrane " + std::string(version) +
                       "\" \"User Commands\"\n"
                       // Paths and options are never hyphenated, nor lines stretched.
                       ".nh\n.ad l\n"
                       ".SH NAME\n"
                       "voltrane \\- console of the KTR3300 single\\-phase power analyzer\n"
                       ".SH SYNOPSIS\n";
    for (const std::string_view line : usageLines())
        page += ".PP\n.B " + roff(line) + "\n";
    page += ".SH DESCRIPTION\n"
            "The console shows the instrument's measurements, waveforms and harmonics in a "
            "window, records waveforms, logs measurements over time and edits the instrument's "
            "settings. The commands below do single jobs without a window.\n";
    for (const OptionGroup& group : optionGroups()) {
        page += ".SH " + roff(upper(group.heading)) + "\n";
        for (const OptionDoc& option : group.options) {
            page += ".TP\n.B " + roff(option.name);
            // The argument goes in as a second, quoted macro argument, so an argument holding a
            // space, as "INPUT OUTPUT", stays one argument.
            if (!option.argument.empty())
                page += " \" " + roff(option.argument) + "\"";
            page += "\n" + roff(option.help) + "\n";
        }
    }
    page += ".SH NOTES\n";
    for (const std::string_view note : closingNotes())
        page += ".PP\n" + roff(note) + "\n";
    return page;
}

std::string bashCompletion() {
    std::string words;
    std::string takesFile;
    std::string takesValue;
    for (const OptionGroup& group : optionGroups())
        for (const OptionDoc& option : group.options) {
            // Every option name, with or without an argument, is offered when the word being
            // completed begins with a minus.
            words += (words.empty() ? "" : " ") + std::string(option.name);
            const std::string_view argument = option.argument;
            // Arguments naming a file, as "FILE.csv", "CA-FILE" or "INPUT OUTPUT", get file-name
            // completion; any other non-empty argument gets none. --format and --port also land in
            // the value list, but their own earlier arms in the script's case match first.
            if (argument.find("FILE") != std::string_view::npos ||
                argument.find("INPUT") != std::string_view::npos)
                takesFile += "|" + std::string(option.name);
            else if (!argument.empty())
                takesValue += "|" + std::string(option.name);
        }
    // Both lists begin with "|", which substr(1) drops, so each becomes one case pattern such as
    // "--log|--record|...".
    return "# bash completion of voltrane, made from its table of options.\n"
           "_voltrane() {\n"
           "    local current=${COMP_WORDS[COMP_CWORD]}\n"
           "    local previous=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    case $previous in\n"
           "        --format) COMPREPLY=($(compgen -W 'json csv text' -- \"$current\")); return "
           ";;\n"
           "        --port) COMPREPLY=($(compgen -f -- \"${current:-/dev/tty}\")); return ;;\n"
           "        " +
           takesFile.substr(1) +
           ") COMPREPLY=($(compgen -f -- \"$current\")); return ;;\n"
           "        " +
           takesValue.substr(1) +
           ") return ;;\n"
           "    esac\n"
           "    if [[ $current == -* ]]; then\n"
           "        COMPREPLY=($(compgen -W '" +
           words +
           "' -- \"$current\"))\n"
           "    else\n"
           "        COMPREPLY=($(compgen -f -- \"$current\"))\n"
           "    fi\n"
           "}\n"
           "complete -o filenames -F _voltrane voltrane\n";
}
