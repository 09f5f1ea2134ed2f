#include "app/BrenlowApp.h"

#include <QApplication>

#include <clocale>
#include <cstdlib>

int main(int argc, char* argv[]) {
    // The data layer hands UTF-8 to narrow drivers; unixODBC converts by LC_CTYPE.
    setenv("LC_CTYPE", "C.UTF-8", 1);
    std::setlocale(LC_CTYPE, "C.UTF-8");
    QApplication app(argc, argv);
    const bool running = theApp.InitInstance();
    const int code = running ? QApplication::exec() : 0;
    theApp.ExitInstance();
    return code;
}
