// Everything the program works with from start-up to exit: configuration, FTP settings, users, mappings, sample.
#pragma once

#include "base/Operator.h"
#include "base/ProfileFile.h"
#include "ftp/FtpSettings.h"
#include "journal/JournalFile.h"
#include "mapping/MappingList.h"
#include "report/Sample.h"

#include <memory>
#include <string>
#include <vector>

// Start-up builds one and reads it in once; the windows borrow it. Nothing is read again while the program runs:
// the user commands and the field mapping write their changes to the files at once and keep these in step.
struct ProgramState {
    std::string configFileName;            // the executable's folder + "VarloXfer.ini"
    std::unique_ptr<ProfileFile> config;   // absent until openConfiguration
    FtpSettings ftp;                       // from [ftp]
    std::vector<std::string> userList;     // "name=password", in [users] order
    MappingList fieldMap;                  // "Fields.txt"
    MappingList fieldMap2;                 // "Fields2.txt"
    std::shared_ptr<Sample> currentSample; // absent until the report is read; the value table shares it
    std::unique_ptr<JournalFile> journal;  // "VarloXfer.journal" beside the configuration; absent until openJournal

    // Opens the journal "VarloXfer.journal" in folder (which ends with a separator); nothing is read or written yet.
    // A journal that cannot be written is reported once through reporter.
    void openJournal(const std::string& folder, Operator* reporter);

    // Opens "VarloXfer.ini" in folder (which ends with a separator), then reads [ftp] and [users]. Returns false,
    // having read nothing, when [ftp] has no key; a missing file counts as such.
    bool openConfiguration(const std::string& folder);

    // Loads "Fields.txt", then "Fields2.txt", from folder. A missing file gives an empty list silently; one that
    // exists but cannot be read is named in the log through op, and its list refuses to save over it.
    void loadMappings(const std::string& folder, Operator& op);
};
