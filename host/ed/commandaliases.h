#pragma once
// Command aliases, read from files of the host's program-parameters format: one alias a line,
// "L, *LINE" (the alias, a comma, a star and the command); ";" starts a comment; lines of
// external commands (no star) are passed over. A later file's alias replaces an earlier one
// of the same name. A typed name that no command, module command or LISP command has reaches
// the alias's command (ed/command.h, acedHostResolveCommand).
#include <map>
#include <string>
#include <vector>
#include "rx/export.h"

class CADHOST_API AcEdCommandAliases {
public:
    static AcEdCommandAliases& instance();

    // Reads the file; problems of lines get "path:line: why". False when it cannot be read.
    bool load(const std::string& path, std::vector<std::string>& problems);
    // The same for text read already; name stands for the file in problems.
    void read(const std::string& text, const std::string& name, std::vector<std::string>& problems);
    // Adds or replaces one alias; false for a name or command that cannot be one.
    bool define(const std::string& alias, const std::string& command);
    void clear() { m_aliases.clear(); }
    // The command (upper case) of the alias, empty when there is none.
    std::string commandOf(const std::string& alias) const;
    // Upper-case aliases and their commands.
    const std::map<std::string, std::string>& all() const { return m_aliases; }

private:
    AcEdCommandAliases() = default;
    std::map<std::string, std::string> m_aliases;
};
