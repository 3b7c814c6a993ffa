#include "QuenbyEditor.h"

bool QuenbyEditor::LeverKnob::hitTest (int x, int y)
{
    // The framework asks the knob before its slider, so a miss here keeps the slider from the
    // click too, and the editor below gets it.
    if (shapeHitTest)
        return shapeHitTest ({ (float) (getX() + x), (float) (getY() + y) });

    return juce::Component::hitTest (x, y);
}
