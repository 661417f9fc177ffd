#pragma once

#include <QString>

#include <memory>

class LocalFiles;
class Prompter;
class QLockFile;

// The running program, one part of the program state: where messages go,
// the lock that keeps a second copy out, the product and its local files.
struct ProgramRun {
    ProgramRun();
    ~ProgramRun();
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    // Where every message, question and dialog goes.
    Prompter *prompter = nullptr;

    // Held while the program runs, so that a second copy ends at once.
    std::unique_ptr<QLockFile> instanceLock;

    // Product and installation.
    QString productTitle;
    QString productVersion;
    std::unique_ptr<LocalFiles> localFiles;
};
