/*
 * Fills a ProgramState at start-up: the configuration file with its [ftp] and [users] sections,
 * the two field mappings and the journal. Each step takes the folder with its trailing separator
 * and joins the base name to it.
 */
#include "state/ProgramState.h"

#include "state/Configuration.h"

namespace {

MappingList loadMapping(const std::string& path, Operator& op) {
    MappingList list = MappingList::loadMappingFile(path);
    if (list.unreadable()) {
        op.appendLog(MappingList::unreadableLogLine(path, list.unreadableReason()));
    }
    return list;
}

} // namespace

bool ProgramState::openConfiguration(const std::string& folder) {
    configFileName = folder + ConfigFileBaseName;
    config = std::make_unique<ProfileFile>(configFileName);
    // The file is read once into contents, so the section check and both readers see the same
    // text.
    const ProfileContents contents = config->read();
    if (!contents.sectionHasKeys("ftp")) {
        return false;
    }
    ftp = readFtpSettings(contents);
    userList = readUserEntries(contents);
    return true;
}

void ProgramState::loadMappings(const std::string& folder, Operator& op) {
    fieldMap = loadMapping(folder + "Fields.txt", op);
    fieldMap2 = loadMapping(folder + "Fields2.txt", op);
}

void ProgramState::openJournal(const std::string& folder, Operator* reporter) {
    journal = std::make_unique<JournalFile>(folder + JournalFileBaseName);
    journal->setReporter(reporter);
}
