// Runs a dialog modally and hands the activation back to the window that had it.
#pragma once

class QDialog;

// Shows a modal dialog and, when it closes, hands activation back to the window that had it, so that window's
// activation handler runs as on any desktop. Returns the dialog's result.
int execModal(QDialog& dialog);
