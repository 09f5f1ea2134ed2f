#include "schema/LoadTree.h"

void StartLoadTree(CMainFrame*) {}
