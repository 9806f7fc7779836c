// The Preview button and Ctrl+R: what Transmit would send and do, shown without a login and without writing.
#include "ui/MainWindow.h"

#include "base/Paths.h"
#include "preview/TransmitPreview.h"
#include "state/ProgramState.h"
#include "ui/DialogControls.h"
#include "ui/ModalRunner.h"
#include "ui/PreviewDialog.h"

#include <QLineEdit>

void MainWindow::onPreviewClicked() {
    createDialogs(); // a command may come before the first drawing
    PreviewInputs in;
    in.sample = m_state.currentSample.get();
    in.fieldMap = &m_state.fieldMap;
    in.fieldMap2 = &m_state.fieldMap2;
    in.sampleNumberText = editText(m_sampleNumberEdit);
    in.copyToDir = m_state.ftp.copyToDir;
    if (m_state.currentSample) {
        in.reportPath = m_state.currentSample->reportFileName;
    }
    m_previewDialog->showPreview(buildTransmitPreview(in), executableDir() + "varlodata.dat");
    execModal(*m_previewDialog);
}
