// Changes of one mapping line as the journal sees them: by the field mapping dialog and by the mapping overview.
#pragma once

#include "journal/JournalEvent.h"

#include <optional>
#include <string>

class MappingList;

// Applies one target name of a confirmed field mapping dialog to list: a target sets the name's entry (the one at
// index, found before the dialog opened, or a new one at the end), an empty target deletes the entry at index.
// Returns the change for the journal (list, component, line, old and new target; via "dialog"), or nothing when
// the target stayed as it was.
std::optional<MappingChangeFacts> applyDialogTarget(MappingList& list, const char* fileName, const std::string& name,
                                                    const std::string& target, long index);

// Changes the target of the line at index, keeping its name and place; an empty target deletes the line. A line
// without a TAB can only be deleted: a target for it changes nothing. Returns the change (via "overview"), or
// nothing when the line stayed as it was.
std::optional<MappingChangeFacts> changeMappingLine(MappingList& list, const char* fileName, size_t index,
                                                    const std::string& target);
