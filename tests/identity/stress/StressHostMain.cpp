#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdlib>
#include <thread>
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

        // A high number nobody else holds (X servers leave a lock file per display). Another test
        // may take the same number at the same moment: then our server exits at once, and the
        // socket that appears is the other one's, so a number counts only while ours still runs.
        for (auto candidate = 100 + (int) (getpid() % 800); candidate < 999; ++candidate)
        {
            const auto number = juce::String (candidate);
            const juce::File socket ("/tmp/.X11-unix/X" + number);
            if (juce::File ("/tmp/.X" + number + "-lock").exists() || socket.exists())
                continue;

            if (! server.start (juce::StringArray{ "Xvfb", ":" + number, "-screen", "0", "1280x800x24",
                                                   "-nolisten", "tcp" },
                                0))
                return;

            for (int i = 0; i < 200 && ! socket.exists() && server.isRunning(); ++i)
                std::this_thread::sleep_for (std::chrono::milliseconds (25));
            std::this_thread::sleep_for (std::chrono::milliseconds (100));

            if (server.isRunning() && socket.exists())
            {
                setenv ("DISPLAY", (":" + number).toRawUTF8(), 1);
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
