// One warning of the transmit preview, with the value-table rows it concerns.
#pragma once

#include "base/DisplayText.h"

#include <string>
#include <vector>

enum class PreviewWarningKind {
    emptyTransmission,  // no record would be written
    alreadyTransmitted, // the archive folder already holds <sample number>.csv
    valueTooLarge,      // a mapped value that a record cannot hold in 9 digits
    negativeValue,      // a weight or volume below 0
    totalMismatch,      // a group total that differs from the sum of its rows beyond rounding
    sharedTarget,       // one target name gets values of two components
    mappedButAbsent,    // a mapped component that this report does not hold
    recordLength,       // a record that is not 30 characters long
};

struct PreviewWarning {
    PreviewWarningKind kind = PreviewWarningKind::emptyTransmission;
    DisplayText text; // one line; file names in it are pieces of their own
    // Component names as the value table shows them, the one to select first; may name components
    // that the table does not hold (mapped but absent).
    std::vector<std::string> rows;
};
