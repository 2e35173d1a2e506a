// Makes the manual page and the bash completion of the console at build time, from the table
// of options that --help prints.
//
//   voltrane-docs man VERSION   the page voltrane(1) on standard output
//   voltrane-docs bash          the bash completion on standard output
#include <cstdio>
#include <string_view>

#include "command/manual_page.h"

int main(int argc, char** argv) {
    const std::string_view what = argc > 1 ? argv[1] : "";
    if (what == "man" && argc == 3) {
        std::fputs(manualPage(argv[2]).c_str(), stdout);
        return 0;
    }
    if (what == "bash" && argc == 2) {
        std::fputs(bashCompletion().c_str(), stdout);
        return 0;
    }
    std::fputs("usage: voltrane-docs man VERSION | voltrane-docs bash\n", stderr);
    return 2;
}
