// The one sample of a run: its identity and its named weight and volume values.
#pragma once

#include "report/ComponentList.h"

#include <string>

struct Sample {
    std::string reportDate;
    std::string reportFileName;
    ComponentList components;
    std::string sampleNumber;
};
