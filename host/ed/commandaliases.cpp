#include "ed/commandaliases.h"
#include <cctype>
#include <fstream>
#include <sstream>

namespace {
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// Names typed at the Command prompt: no blanks, no prefix characters first, nothing LISP reads.
bool isName(const std::string& name) {
    if (name.empty() || name.size() > 64 || name.find_first_of("_.'") == 0) return false;
    for (unsigned char c : name)
        if (c <= ' ' || c == 127 || c == ',' || c == ';' || c == '(' || c == ')' || c == '"' || c == '*') return false;
    return true;
}
}  // namespace

AcEdCommandAliases& AcEdCommandAliases::instance() {
    static AcEdCommandAliases aliases;
    return aliases;
}

bool AcEdCommandAliases::define(const std::string& alias, const std::string& command) {
    if (!isName(alias) || !isName(command) || upper(alias) == upper(command)) return false;
    m_aliases[upper(alias)] = upper(command);
    return true;
}

bool AcEdCommandAliases::load(const std::string& path, std::vector<std::string>& problems) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    read(text.str(), path, problems);
    return true;
}

void AcEdCommandAliases::read(const std::string& text, const std::string& name, std::vector<std::string>& problems) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string where = name + ":" + std::to_string(number) + ": ";
        if (line.size() > 4096) {
            problems.push_back(where + "the line is too long");
            continue;
        }
        if (size_t semicolon = line.find(';'); semicolon != std::string::npos) line.erase(semicolon);
        line = trim(line);
        if (line.empty()) continue;
        const size_t comma = line.find(',');
        if (comma == std::string::npos) {
            problems.push_back(where + "no comma between alias and command");
            continue;
        }
        const std::string alias = trim(line.substr(0, comma));
        const std::string rest = trim(line.substr(comma + 1));
        if (rest.empty() || rest[0] != '*') continue;  // an external command
        const std::string command = trim(rest.substr(1));
        if (!define(alias, command)) problems.push_back(where + "\"" + alias + "\" cannot be an alias of \"" + command + "\"");
    }
}

std::string AcEdCommandAliases::commandOf(const std::string& alias) const {
    auto it = m_aliases.find(upper(alias));
    return it == m_aliases.end() ? std::string() : it->second;
}
