// The editor's face painted at one state into a PNG, for the browser tests to set the page's face
// beside: the Rate, the bristles' spring (its angle in radians and its speed, or "rest") and the
// physical pixel scale.
//
//   quenby-editor-picture RATE ANGLE|rest VELOCITY SCALE OUT.png

#include "EditorHarness.h"

#include <cstdlib>
#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 6)
    {
        std::cerr << "usage: quenby-editor-picture RATE ANGLE|rest VELOCITY SCALE OUT.png\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI gui;
    int status = 0;
    {
        QuenbyProcessor processor;
        const auto editor = makeEditor (processor);
        editor->setSize (560, 600);
        setFromHost (processor, QuenbyParameters::Rate::id, (float) std::atof (argv[1]));
        TestAccess::animator (*editor).stopTimer();

        auto& spring = TestAccess::bristleSpring (*editor);
        if (juce::String (argv[2]) == "rest")
            spring.rest (FaceLever::toRadians (editor->leverDegrees()));
        else
        {
            spring.angle = (float) std::atof (argv[2]);
            spring.velocity = (float) std::atof (argv[3]);
        }

        const auto image = snapshot (*editor, (float) std::atof (argv[4]));
        juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[5]));
        output.deleteFile();
        juce::FileOutputStream stream (output);
        status = stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream) ? 0 : 1;
    }
    return status;
}
