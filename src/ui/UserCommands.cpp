#include "ui/TForm1.h"

void TForm1::btnChangePwdClick() {}

void TForm1::btnMaintenanceClick() {}
