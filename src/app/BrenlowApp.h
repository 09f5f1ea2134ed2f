// The application object: owns the program's connection and runs start-up and exit around the
// QApplication that main() creates.
#pragma once

#include "db/ado/Ado.h"

#include <atomic>

class CBrenlowApp {
public:
    CBrenlowApp();
    ~CBrenlowApp();

    // Start-up: returns true when the main window is up, false to end the program.
    bool InitInstance();
    // Exit: closes and releases the connection. Returns the process exit code.
    int ExitInstance();

    ado::ConnectionPtr m_pConnection;
    std::atomic<bool> m_bTreeLoaded{false};
};

extern CBrenlowApp theApp;
