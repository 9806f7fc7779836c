// The journal window and the mapping overview, opened from the main window's buttons and shortcuts.
#include "ui/MainWindow.h"

#include "journal/JournalFile.h"
#include "state/ProgramState.h"
#include "ui/JournalWindow.h"
#include "ui/MappingOverview.h"
#include "ui/ModalRunner.h"

void MainWindow::onJournalClicked() {
    if (!m_state.journal) {
        return;
    }
    m_state.journal->writePending(); // the window shows the file: start-up's entry must be in it
    if (m_journalWindow == nullptr) {
        m_journalWindow = new JournalWindow(this, m_state.journal->path(), m_state.journal.get());
    }
    execModal(*m_journalWindow);
}

void MainWindow::onMappingsClicked() {
    if (m_loginDialog == nullptr) {
        return; // the dialogs are made once start-up is through
    }
    if (m_mappingOverview == nullptr) {
        m_mappingOverview = new MappingOverview(
            m_state, *this, [this] { return loginAsAdministrator(); }, [this] { markMappedRows(); }, this);
    }
    execModal(*m_mappingOverview);
}
