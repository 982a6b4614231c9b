// The command alias reader on arbitrary text: no crash, and every alias it keeps is a name a
// person can type that names another name.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
#include "ed/commandaliases.h"

namespace {
void check(bool condition) {
    if (!condition) std::abort();
}

bool typable(const std::string& name) {
    if (name.empty() || name.find_first_of("_.'") == 0) return false;
    for (unsigned char c : name)
        if (c <= ' ' || c == ';' || c == ',' || c == '(' || c == ')' || c == '"' || c == '*' || std::islower(c))
            return false;
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    AcEdCommandAliases& aliases = AcEdCommandAliases::instance();
    aliases.clear();
    std::vector<std::string> problems;
    aliases.read(text, "fuzz.pgp", problems);
    for (const auto& [alias, command] : aliases.all()) {
        check(typable(alias) && typable(command));
        check(alias != command);
        check(aliases.commandOf(alias) == command);
    }
    for (const std::string& problem : problems) check(problem.rfind("fuzz.pgp:", 0) == 0);
    return 0;
}
