// Drawing files and the session: OPEN, NEW, SAVE, SAVEAS, CLOSE, QUIT.
#include <cctype>
#include <filesystem>
#include <string>
#include "app/commands/commandprompts.h"
#include "app/commands/hostcommands.h"
#include "ed/commandline.h"
#include "ed/docman.h"
#include "ed/prompts.h"
#include "rx/print.h"

using namespace hostcmd;

namespace {
// Changes are only thrown away when a person agrees; scripts say what they mean.
bool mayDiscard(AcApDocument* doc) {
    if (!doc->isModified() || !AcEdCommandLine::instance().interactive()) return true;
    std::string prompt = std::string("\nDiscard the changes to ") + doc->docTitle() + "? [Yes/No] <No>: ";
    return askYesNo(prompt.c_str(), false);
}

int saveTo(AcApDocument* doc, const std::string& name, const AcDb::AcDbDwgVersion* release = nullptr) {
    std::string error;
    if (acDocManager->saveDocument(doc, name.c_str(), &error, release) != Acad::eOk) {
        AcEdCommandLine::instance().fail(error);
        return RTERROR;
    }
    acutPrintf("\nSaved %s.", doc->fileName());
    // What the release could not keep.
    if (!doc->database()->lastError().empty()) acutPrintf("\n%s", doc->database()->lastError().c_str());
    return RTNORM;
}

// The answer Format chooses the release of the .dwg file before the name is asked again.
int saveAs(AcApDocument* doc) {
    std::string prompt = std::string("\nSave drawing as <") + doc->fileName() + "> or [Format]: ";
    std::string name;
    AcDb::AcDbDwgVersion release = AcDb::kDHL_CURRENT;
    const AcDb::AcDbDwgVersion* chosen = nullptr;
    for (;;) {
        if (int rc = askFileName(prompt.c_str(), name); rc != RTNORM) return rc;
        std::string upper = name;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper != "F" && upper != "FORMAT") break;
        std::string format;
        if (int rc = askKeyword("\nDrawing file format [R2000/R2004/Host] <R2004>: ", "R2000 R2004 Host", format, 0);
            rc != RTNORM && rc != RTNONE)
            return rc;
        if (format == "Host") chosen = nullptr;
        else {
            release = format == "R2000" ? AcDb::kDHL_1015 : AcDb::kDHL_1800;
            chosen = &release;
        }
    }
    if (name.empty()) name = doc->fileName();
    std::error_code ec;
    const bool other = !doc->isNamed() || !std::filesystem::equivalent(name, doc->fileName(), ec);
    if (other && std::filesystem::exists(name, ec) && AcEdCommandLine::instance().interactive()) {
        std::string question = "\n" + name + " already exists. Replace it? [Yes/No] <No>: ";
        if (!askYesNo(question.c_str(), false)) return RTCAN;
    }
    return saveTo(doc, name, chosen);
}

// Says which drawing is current and which others stay open.
void reportOpenDrawings(AcApDocument* current) {
    std::string others;
    for (AcApDocument* doc : acDocManager->documents())
        if (doc != current) others += std::string(others.empty() ? "" : ", ") + doc->docTitle();
    acutPrintf("\n%s is the current drawing.", current->docTitle());
    if (!others.empty()) acutPrintf("\nAlso open: %s (CLOSE closes the current drawing).", others.c_str());
}

int openCommand() {
    std::string name;
    if (int rc = askFileName("\nEnter name of drawing to open: ", name); rc != RTNORM) return rc;
    if (name.empty()) return RTCAN;
    const size_t before = acDocManager->documents().size();
    std::string error;
    AcApDocument* doc = acDocManager->openDocument(name.c_str(), &error);
    if (!doc) {
        AcEdCommandLine::instance().fail(error);
        return RTERROR;
    }
    if (acDocManager->documents().size() == before) acutPrintf("\n%s is already open.", doc->fileName());
    else acutPrintf("\nOpened %s.", doc->fileName());
    reportOpenDrawings(doc);
    return RTNORM;
}

int newCommand() {
    AcApDocument* doc = acDocManager->newDocument();
    acutPrintf("\nNew drawing %s.", doc->docTitle());
    reportOpenDrawings(doc);
    return RTNORM;
}

int saveCommand() {
    AcApDocument* doc = requireDocument();
    if (!doc) return RTERROR;
    return doc->isNamed() ? saveTo(doc, doc->fileName()) : saveAs(doc);
}

int saveAsCommand() {
    AcApDocument* doc = requireDocument();
    return doc ? saveAs(doc) : RTERROR;
}

int closeCommand() {
    AcApDocument* doc = requireDocument();
    if (!doc) return RTERROR;
    if (!mayDiscard(doc)) return RTCAN;
    Acad::ErrorStatus es = acDocManager->closeDocument(doc);
    if (es != Acad::eOk) {
        AcEdCommandLine::instance().fail("The drawing cannot be closed now: it is locked or has open objects.");
        return RTERROR;
    }
    return RTNORM;
}

int quitCommand() {
    std::string unsaved;
    for (AcApDocument* doc : acDocManager->documents())
        if (doc->isModified()) unsaved += std::string(unsaved.empty() ? "" : ", ") + doc->docTitle();
    if (!unsaved.empty()) acutPrintf("\nUnsaved changes: %s.", unsaved.c_str());
    for (AcApDocument* doc : acDocManager->documents())
        if (!mayDiscard(doc)) return RTCAN;
    AcEdCommandLine::instance().requestQuit();
    return RTNORM;
}
}  // namespace

CADHOST_COMMANDS(files, {
    {"OPEN", openCommand},
    {"NEW", newCommand},
    {"SAVE", saveCommand},
    {"QSAVE", saveCommand},
    {"SAVEAS", saveAsCommand},
    {"CLOSE", closeCommand},
    {"QUIT", quitCommand},
    {"EXIT", quitCommand},
});
