/*
 * Chooses an unused random name beside the target and arms signal handlers that unlink that path.
 * commit() renames the temporary and then disarms; the destructor deletes whatever was not
 * committed. Disarming only empties the stored path, so the handlers stay installed and from then
 * on just end the process.
 */
#include "PendingOutput.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>

#if ! JUCE_WINDOWS
#include <unistd.h>
#endif

namespace
{
// The signal handler may only touch plain memory, so the path it removes lives here.
char interruptedPath[4096] = {};
} // namespace

// A signal handler with the C linkage the C library calls it with, seen only in this file.
extern "C"
{
    static void removePendingAndDie (int signalNumber)
    {
#if ! JUCE_WINDOWS
        if (interruptedPath[0] != 0)
            ::unlink (interruptedPath);
#endif
        // Raising the signal again under its default action lets the parent process see a death by
        // that signal, not an ordinary exit.
        std::signal (signalNumber, SIG_DFL);
        std::raise (signalNumber);
    }
}

namespace
{
void armInterruptCleanup (const juce::File& file)
{
    const auto path = file.getFullPathName().toStdString();

    if (path.size() < sizeof (interruptedPath))
        std::memcpy (interruptedPath, path.c_str(), path.size() + 1);

    std::signal (SIGINT, removePendingAndDie);
    std::signal (SIGTERM, removePendingAndDie);
#if ! JUCE_WINDOWS
    std::signal (SIGHUP, removePendingAndDie);
#endif
}

void disarmInterruptCleanup()
{
    interruptedPath[0] = 0;
}
} // namespace

PendingOutput::PendingOutput (const juce::File& targetFile)
    : target (targetFile)
{
    auto& random = juce::Random::getSystemRandom();

    do
        temporary = target.getSiblingFile ("." + target.getFileName() + "." +
                                           juce::String::toHexString (random.nextInt64()) + ".part");
    while (temporary.exists());

    armInterruptCleanup (temporary);
}

PendingOutput::~PendingOutput()
{
    if (! committed)
        temporary.deleteFile();

    // Disarmed only after the deletion, so that an interrupt in between still finds the path to
    // remove.
    disarmInterruptCleanup();
}

juce::Result PendingOutput::commit()
{
    std::error_code error;
    std::filesystem::rename (std::filesystem::u8path (temporary.getFullPathName().toRawUTF8()),
                             std::filesystem::u8path (target.getFullPathName().toRawUTF8()), error);

    // committed stays false here, so the destructor still deletes the temporary.
    if (error)
        return juce::Result::fail ("cannot replace " + target.getFullPathName() + ": " + error.message());

    committed = true;
    disarmInterruptCleanup();
    return juce::Result::ok();
}
