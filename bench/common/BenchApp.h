// The start-up the widget benchmarks share: an offscreen application (unless a platform is
// named), UTF-8 as the C library's character type, and Google Benchmark's own options.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include <clocale>
#include <cstdlib>
#include <filesystem>

namespace bench {

// Set before the application reads the environment.
struct BenchEnvironment {
    BenchEnvironment() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        setenv("LC_CTYPE", "C.UTF-8", 1);
    }
};

class BenchApp : private BenchEnvironment, public QApplication {
public:
    BenchApp(int& argc, char** argv) : QApplication(argc, argv) {
        // After the application, which sets the locale from the environment.
        std::setlocale(LC_CTYPE, "C.UTF-8");
        benchmark::Initialize(&argc, argv);
    }
};

// Makes the folder and works in it: the result view's settings file lives in the working folder.
inline std::filesystem::path EnterWorkDir(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    return dir;
}

}  // namespace bench
