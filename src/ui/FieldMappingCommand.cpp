#include "ui/TForm1.h"

void TForm1::ValueTableClickCell(QObject*, int, int) {}
