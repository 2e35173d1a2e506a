// The INI store on any text: a write reads back as written and leaves every other key as it
// read before.
#include <string>
#include <vector>

#include "base/ini_store.h"
#include "fuzz_input.h"

namespace {

// A name the store can write and read back: no '=', ']', line ends, leading comment or
// section marks, no surrounding blanks.
bool readableName(const std::string& name) {
    if (name.empty() || name.find_first_of("=]\r\n\"'") != std::string::npos)
        return false;
    if (name.front() == ';' || name.front() == '#' || name.front() == '[')
        return false;
    return name.front() != ' ' && name.front() != '\t' && name.back() != ' ' &&
           name.back() != '\t' && name.find('\0') == std::string::npos;
}

// Names match without regard to ASCII case.
std::string folded(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::string section = input.takeText(12);
    const std::string key = input.takeText(12);
    const std::string other = input.takeText(12);
    std::string value = input.takeText(20);
    const auto rest = input.rest();
    IniDocument document(std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()));
    const std::string otherBefore = document.readString(section, other, "<none>");
    const std::string text = document.text();
    FUZZ_CHECK(IniDocument(text).text() == text);
    if (!readableName(section) || !readableName(key) || !readableName(other) ||
        folded(key) == folded(other))
        return 0;
    for (char& c : value)
        if (c == '\r' || c == '\n' || c == '\0' || c == '"' || c == '\'')
            c = '_';
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.erase(value.begin());
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.pop_back();
    document.writeString(section, key, value);
    FUZZ_CHECK(document.readString(section, key, "<none>") == value);
    FUZZ_CHECK(document.readString(section, other, "<none>") == otherBefore);
    return 0;
}
