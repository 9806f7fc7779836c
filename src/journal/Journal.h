// What the commands tell the kept journal; the program passes its journal file, tests a recorder.
#pragma once

#include "journal/JournalEvent.h"

class Journal {
public:
    virtual ~Journal() = default;
    // Keeps one event before the command reports its action done. Never throws and never holds the command
    // up: a journal that cannot be written reports that itself.
    virtual void record(const JournalEvent& event) = 0;
};
