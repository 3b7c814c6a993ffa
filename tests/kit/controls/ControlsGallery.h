#pragma once

#include "ControlsTestSupport.h"

#include "kt/controls/ArtButton.h"
#include "kt/controls/ButtonGroup.h"
#include "kt/controls/DevReadout.h"
#include "kt/controls/Lamp.h"
#include "kt/controls/Lane.h"
#include "kt/controls/Selector.h"
#include "kt/style/LookAndFeel.h"

/** Every catalogue control of the kit side by side, drawn without art (the kit look-and-feel's
    vector fallbacks) and with a small set of hand-made art, for the documentation's picture. */
class ControlsGallery : public juce::Component
{
public:
    static constexpr int width = 700;
    static constexpr int height = 470;

    ControlsGallery();
    ~ControlsGallery() override;

    void paint (juce::Graphics& g) override;

    /** Where each control sits, so a check can find what it drew. */
    std::vector<juce::Component*> drawingControls();
    std::vector<kt::DevReadout*> readouts() { return { &plainReadout, &artReadout }; }

private:
    ControlsTestProcessor processor;
    TestArt art;
    kt::LookAndFeel lookAndFeel;

    kt::Lamp plainLamps[4]{ kt::Lamp ("Off"), kt::Lamp ("Amber"), kt::Lamp ("Green"), kt::Lamp ("Other") };
    kt::Lamp artLamps[4]{ kt::Lamp ("Off"), kt::Lamp ("Amber"), kt::Lamp ("Green"), kt::Lamp ("Other") };
    kt::Lane plainLane{ "Level" }, plainCentredLane{ "Balance" };
    kt::Lane artLane{ "Level" }, artCentredLane{ "Balance" };
    kt::DevReadout plainReadout, artReadout;
    kt::Selector plainSelector{ "Voicing", 0 }, artSelector{ "Voicing", kt::Selector::cyclesOnClick };
    kt::ArtButton plainOff{ "Soft" }, plainOn{ "Warm" };
    kt::ArtButton artOff{ "Soft" }, artOn{ "Warm" }, artWord{ "Hard" };
    kt::ButtonGroup plainGroup{ processor.state, "voicing", "Voicing" };
    kt::ButtonGroup plainColumnGroup{ processor.state, "bright", "Bright" };
    kt::ButtonGroup artGroup{ processor.state, "voicing", "Voicing" };
    kt::ButtonGroup artColumnGroup{ processor.state, "bright", "Bright" };
};
