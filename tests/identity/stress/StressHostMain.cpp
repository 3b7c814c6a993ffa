#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
/** The editors need an X display; without one the program runs its own Xvfb for its lifetime. */
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        if (std::getenv ("DISPLAY") != nullptr || ::testing::GTEST_FLAG (list_tests))
            return;

        // A high number: programs of other tests with no DISPLAY fall back to :0, and would find a
        // server there and lose it when ours ends. The server writes its number once it listens
        // (-displayfd) and ends at once where another holds the number's lock (it takes over a
        // lock whose server is gone), so tests starting at the same moment never share one.
        for (auto candidate = 100 + (int) (getpid() % 800); candidate < 1000; ++candidate)
        {
            const auto number = std::to_string (candidate);

            if (! server.start (juce::StringArray{ "Xvfb", ":" + number, "-displayfd", "1", "-screen", "0",
                                                   "1280x800x24", "-nolisten", "tcp" },
                                juce::ChildProcess::wantStdOut))
                return;

            std::string written;
            for (char c = 0; server.readProcessOutput (&c, 1) == 1 && c != '\n';)
                written += c;

            if (written == number && server.isRunning())
            {
                setenv ("DISPLAY", (":" + number).c_str(), 1);
                return;
            }

            server.kill();
        }
    }

    ~VirtualDisplay()
    {
        if (server.isRunning())
            server.kill();
    }

private:
    juce::ChildProcess server;
};
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // A scratch home: JUCE's LV2 host searches ~/.lv2 first, and an installed copy there would be
    // loaded instead of this build's.
    char home[] = "/tmp/quenby-stress-host-XXXXXX";
    if (mkdtemp (home) == nullptr)
        return 1;
    setenv ("HOME", home, 1);

    int result = 0;
    {
        VirtualDisplay display;
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    juce::File (home).deleteRecursively();
    return result;
}
