// Help on the command line: HELP and ? list the commands by group (the host's and those the
// loaded modules registered) and the aliases; HELP name prints a command's prompts and options.
#include <map>
#include <string>
#include <vector>
#include "app/commands/commandprompts.h"
#include "app/commands/hostcommands.h"
#include "ed/command.h"
#include "ed/commandaliases.h"
#include "ed/commandline.h"
#include "rx/print.h"

using namespace hostcmd;

namespace {
// What each host command asks, one prompt or option a line.
const std::map<std::string, const char*>& helpTexts() {
    static const std::map<std::string, const char*> texts = {
        {"LINE", "Draws lines.\nSpecify first point:\nSpecify next point or [Close/Undo]: Enter ends; Close joins the "
                 "first point; Undo takes back the last segment."},
        {"CIRCLE", "Draws a circle.\nSpecify center point for circle or [3P/2P]: 3P through three points, 2P on a "
                   "diameter's two ends.\nSpecify radius of circle or [Diameter] <last radius>: Enter takes the last "
                   "radius (CIRCLERAD)."},
        {"ARC", "Draws an arc.\nSpecify start point of arc or [Center]:\nSpecify second point of arc:\nSpecify end "
                "point of arc:\nWith Center: the center, the start point, then the end point or [Angle] (the included "
                "angle; negative turns clockwise)."},
        {"PLINE", "Draws a polyline of lines and arcs.\nSpecify start point:\nSpecify next point or "
                  "[Arc/Halfwidth/Width/Undo/Close]:\nSpecify endpoint of arc or [Line/Halfwidth/Width/Undo/Close]: "
                  "arcs continue tangent to the segment before.\nWidth, Halfwidth: starting and ending width of the "
                  "next segments (the last one is kept in PLINEWID). Enter ends."},
        {"TEXT", "Writes one line of text.\nSpecify start point of text:\nSpecify height <TEXTSIZE>: (unless the "
                 "style fixes it)\nSpecify rotation angle of text <0>:\nEnter text:"},
        {"ATTDEF", "Defines an attribute.\nEnter attribute tag name:\nEnter attribute prompt:\nEnter default "
                   "attribute value:\nSpecify start point:\nSpecify height <TEXTSIZE>:"},
        {"ERASE", "Erases objects.\nSelect objects:"},
        {"MOVE", "Moves objects.\nSelect objects:\nSpecify base point:\nSpecify second point or <use first point as "
                 "displacement>:"},
        {"COPY", "Copies objects, as often as points are given.\nSelect objects:\nSpecify base point:\nSpecify "
                 "second point or <exit>:"},
        {"ROTATE", "Rotates objects about a point.\nSelect objects:\nSpecify base point:\nSpecify rotation angle:"},
        {"SCALE", "Scales objects about a point.\nSelect objects:\nSpecify base point:\nSpecify scale factor:"},
        {"MIRROR", "Mirrors objects about a line.\nSelect objects:\nSpecify first point of mirror line:\nSpecify "
                   "second point of mirror line:\nErase source objects? [Yes/No] <No>:"},
        {"EXPLODE", "Replaces objects by their parts.\nSelect objects:"},
        {"STRETCH", "Moves the points of objects inside a crossing window.\nSpecify first corner of crossing "
                    "window:\nSpecify opposite corner:\nSpecify base point:\nSpecify second point:"},
        {"LIST", "Lists the data of objects.\nSelect objects:"},
        {"GRIPEDIT", "Edits an object by its grips.\nSelect object or [Last]:\nthe grips are listed by number\nEnter "
                     "grip number or pick a grip:\nSpecify stretch point: (\"@\" is relative to the grip)"},
        {"BLOCK", "Defines a block from objects.\nEnter block name or [?]:\nSpecify insertion base point:\nSelect "
                  "objects:"},
        {"WBLOCK", "Writes a block, objects or the drawing to a file.\nEnter name of output file:\nEnter name of "
                   "existing block or [= (block=output file)/* (whole drawing)] <define new drawing>:"},
        {"INSERT", "Inserts a block or a drawing file.\nEnter block name or [?]:\nSpecify insertion point:\nEnter "
                   "scale factor <1>:\nSpecify rotation angle <0>:\nthen the attribute values (ATTREQ)"},
        {"DDINSERT", "Inserts a block, as INSERT does."},
        {"PURGE", "Deletes unused named objects.\nEnter type of unused objects to purge "
                  "[Blocks/LAyers/LTypes/STyles/All]:\nEnter name(s) to purge <*>:"},
        {"OPEN", "Opens a drawing; it becomes the current one, the others stay open.\nEnter name of drawing to open:"},
        {"NEW", "Starts a new drawing; it becomes the current one."},
        {"SAVE", "Saves the current drawing (asks for a name when it has none)."},
        {"QSAVE", "Saves the current drawing, as SAVE does."},
        {"SAVEAS", "Saves the current drawing under a name (.dwg or .dxf); Format chooses a .dwg release (R2000, R2004).\nSave drawing as <current name> or [Format]:"},
        {"CLOSE", "Closes the current drawing (asks before discarding changes)."},
        {"QUIT", "Ends the session; names the drawings with unsaved changes and asks before discarding them."},
        {"EXIT", "Ends the session, as QUIT does."},
        {"APPLOAD", "Loads a module.\nEnter the module file to load:"},
        {"ARX", "Modules.\nEnter an option [?/Load/Unload/Commands]: ? lists the loaded modules, Commands their "
                "commands."},
        {"SETVAR", "Shows or sets a system variable.\nEnter variable name or [?]:\nEnter new value for NAME <value>:"},
        {"U", "Undoes the last command."},
        {"UNDO", "Undoes commands.\nEnter the number of operations to undo <1>:"},
        {"REDO", "Redoes what the last U or UNDO undid."},
        {"REGEN", "Regenerates the drawing."},
        {"ZOOM", "Changes the view (also inside another command: 'ZOOM).\nSpecify corner of window, enter a scale "
                 "factor (nX) or [All/Center/Extents/Window]:"},
        {"PAN", "Moves the view (also inside another command: 'PAN).\nSpecify base point or displacement:\nSpecify "
                "second point or <use first point as displacement>:"},
        {"EXPORT", "Writes a picture of the drawing.\nEnter file name (.png or .svg):\nExport [View/Extents] "
                   "<View>:\nSpecify picture size <WIDTHxHEIGHT>:"},
        {"HELP", "Lists the commands, or tells what one asks.\nEnter a command name or <list>:"},
        {"?", "Lists the commands, as HELP does."},
    };
    return texts;
}

void listCommands() {
    acutPrintf("\nCommands of cadhost:");
    for (const auto& [group, names] : HostCommandGroup::groups()) {
        std::string line;
        for (const std::string& name : names) line += (line.empty() ? "" : " ") + name;
        acutPrintf("\n  %-10s %s", group.c_str(), line.c_str());
    }
    std::map<std::string, std::vector<std::string>> modules;
    for (const AcEdCommand* command : acedRegCmds->commands())
        modules[command->groupName()].push_back(upperCase(command->globalName()));
    if (!modules.empty()) acutPrintf("\nCommands of the loaded modules:");
    for (const auto& [group, names] : modules) {
        std::string line;
        for (const std::string& name : names) line += (line.empty() ? "" : " ") + name;
        acutPrintf("\n  %-10s %s", group.c_str(), line.c_str());
    }
    std::string aliases;
    for (const auto& [alias, command] : AcEdCommandAliases::instance().all())
        aliases += (aliases.empty() ? "" : "  ") + alias + "=" + command;
    if (!aliases.empty()) acutPrintf("\nAliases: %s", aliases.c_str());
    acutPrintf("\nHELP name tells what a command asks. Enter or Space at the Command prompt repeats the last "
               "command; END, MID, CEN, QUA, INT, INS, NOD, PER, TAN, NEA or NON before a point snaps it.");
}

void describe(const std::string& typed) {
    const AcEdResolvedCommand r = acedHostResolveCommand(typed);
    const std::string alias = AcEdCommandAliases::instance().commandOf(typed);
    std::string shown = upperCase(typed);
    if (!alias.empty() && r.kind != AcEdResolvedCommand::kNone && r.globalName == alias)
        shown += " (alias of " + alias + ")";
    switch (r.kind) {
    case AcEdResolvedCommand::kNone:
        acutPrintf("\nUnknown command \"%s\". HELP lists the commands.", upperCase(typed).c_str());
        return;
    case AcEdResolvedCommand::kHost: {
        auto it = helpTexts().find(r.globalName);
        std::string text = it == helpTexts().end() ? std::string("A command of the host.") : it->second;
        std::string indented;
        for (char c : text) indented += c == '\n' ? std::string("\n  ") : std::string(1, c);
        acutPrintf("\n%s: %s", shown.c_str(), indented.c_str());
        return;
    }
    case AcEdResolvedCommand::kModule:
        acutPrintf("\n%s: command %s of the group %s of a loaded module; it asks its own prompts.", shown.c_str(),
                   r.globalName.c_str(), r.command ? r.command->groupName() : "");
        return;
    case AcEdResolvedCommand::kLisp:
        acutPrintf("\n%s: a LISP command (%s).", shown.c_str(), r.globalName.c_str());
        return;
    }
}

int helpCommand() {
    // Inside another command ('HELP) the default is that command.
    const AcEdCommandLine& line = AcEdCommandLine::instance();
    const std::string names = line.cmdNames();
    const size_t quote = names.find('\'');
    const std::string running = line.commandDepth() > 1 ? names.substr(0, quote) : std::string();
    std::string name;
    const std::string prompt = running.empty() ? std::string("\nEnter a command name or <list>: ")
                                               : "\nEnter a command name <" + running + ">: ";
    int rc = askText(prompt.c_str(), name, false);
    if (rc != RTNORM) return rc;
    name = trimmed(name);
    if (name.empty()) name = running;
    if (name.empty() || name == "?") listCommands();
    else describe(name);
    return RTNORM;
}

int listCommand() {
    listCommands();
    return RTNORM;
}
}  // namespace

CADHOST_COMMANDS(help, {
    {"HELP", helpCommand, ACRX_CMD_TRANSPARENT},
    {"?", listCommand, ACRX_CMD_TRANSPARENT},
});
