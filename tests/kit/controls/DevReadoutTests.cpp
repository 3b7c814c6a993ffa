/*
 * Checks that kt::DevReadout starts hidden, stays out of accessibility and mouse handling, and
 * paints nothing even when given text and shown.
 */
#include "ControlsTestSupport.h"

#include "kt/controls/DevReadout.h"

namespace
{

TEST (DevReadout, StartsHiddenSilentAndOutOfTheWayAndDrawsNothingWhenShown)
{
    kt::DevReadout readout;
    EXPECT_FALSE (readout.isVisible());
    EXPECT_FALSE (readout.isAccessible());
    EXPECT_EQ (readout.getAccessibilityHandler(), nullptr);
    EXPECT_TRUE (readout.text.isEmpty());

    // Both start as true so that the getter has to clear them.
    bool forItself = true, forChildren = true;
    readout.getInterceptsMouseClicks (forItself, forChildren);
    EXPECT_FALSE (forItself);
    EXPECT_FALSE (forChildren);

    readout.text = "block 512, 0.3 ms";
    readout.setBounds (0, 0, 120, 30);
    readout.setVisible (true);
    EXPECT_TRUE (isTransparent (snapshot (readout)));
}

} // namespace
