#include "ExternalTool.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

// The built VST3 bundle as Ardour, the VST3 host in Debian, indexes it.

namespace
{
juce::String hexOf (const char (&fourCharacters)[5])
{
    juce::String hex;
    for (int i = 0; i < 4; ++i)
        hex << juce::String::toHexString ((int) (unsigned char) fourCharacters[i]).paddedLeft ('0', 2);
    return hex.toUpperCase();
}

/** Installs the bundle into a scratch HOME's ~/.vst3, scans it with Ardour's scanner and returns
    the scanner's cache entry for it. */
std::unique_ptr<juce::XmlElement> scanWithArdour (const ScratchFolder& home, juce::String& scannerOutput)
{
    const juce::File module (QUENBY_VST3_MODULE);
    const auto bundle = module.getParentDirectory().getParentDirectory().getParentDirectory();
    const auto installed = (home / ".vst3").getChildFile (bundle.getFileName());
    EXPECT_TRUE (bundle.copyDirectoryTo (installed));

    // Ardour trusts its cache only when it is newer, in whole seconds, than the module.
    const auto installedModule = installed.getChildFile ("Contents")
                                     .getChildFile (module.getParentDirectory().getFileName())
                                     .getChildFile (module.getFileName());
    EXPECT_TRUE (installedModule.setLastModificationTime (juce::Time::getCurrentTime() -
                                                          juce::RelativeTime::seconds (10)));

    const juce::File scanner (QUENBY_VST3_SCANNER);
    juce::StringArray command;
    command.add ("/usr/bin/env");
    command.add ("HOME=" + home.get().getFullPathName());
    command.add ("LD_LIBRARY_PATH=" +
                 scanner.getParentDirectory().getFullPathName()); // Ardour's own libraries
    command.add (scanner.getFullPathName());
    command.add ("-f");
    command.add (installed.getFullPathName());
    const auto scan = ExternalTool::run (command);
    scannerOutput = scan.output;
    EXPECT_EQ (scan.exitCode, 0) << scan.output;

    const auto caches = (home / ".cache/ardour7/vst").findChildFiles (juce::File::findFiles, false, "*.v3i");
    EXPECT_EQ (caches.size(), 1);
    return caches.isEmpty() ? nullptr : juce::parseXML (caches.getFirst());
}
} // namespace

TEST (Vst3Bundle, ArdoursScannerFindsAStereoModulationEffectByItsMakerAndClassId)
{
    ASSERT_TRUE (ExternalTool::isInstalled (QUENBY_VST3_SCANNER))
        << "ardour-vst3-scanner is needed (Debian package ardour)";

    const ScratchFolder home;
    juce::String output;
    const auto cache = scanWithArdour (home, output);
    ASSERT_NE (cache, nullptr) << output;

    const auto* infos = cache->getChildByName ("VST3Info");
    ASSERT_NE (infos, nullptr) << cache->toString();
    EXPECT_EQ (cache->getNumChildElements(), 1) << "one class in the module";

    // JUCE's processor class ID: two fixed words, then the manufacturer and plug-in codes.
    EXPECT_EQ (infos->getStringAttribute ("uid"), "ABCDEF01"
                                                  "9182FAEB" +
                                                      hexOf ("Trnw") + hexOf ("Qnby"));

    const std::pair<const char*, const char*> expected[] = {
        { "name", "Quenby" },
        { "vendor", "Tarnwick Sound" },
        { "category", "Fx|Modulation" },
        { "version", "0.1.0" },
        { "url", "https://tarnwicksound.com" },
        { "n_inputs", "2" },
        { "n_outputs", "2" },
        { "n_aux_inputs", "0" },
        { "n_aux_outputs", "0" },
        { "n_midi_inputs", "0" },
        { "n_midi_outputs", "0" },
    };
    for (auto& [attribute, value] : expected)
        EXPECT_EQ (infos->getStringAttribute (attribute), value) << attribute;
}
