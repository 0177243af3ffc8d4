#include "vcl/PrintDialogs.h"

bool TPrintDialog::Execute() { return false; }
bool TPrinterSetupDialog::Execute() { return false; }
bool TPageSetupDialog::Execute() { return false; }
bool TFontDialog::Execute() { return false; }
