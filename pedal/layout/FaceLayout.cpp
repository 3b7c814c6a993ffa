/*
 * Copies the manifest's numbers into a FaceLayout in a single pass, where a missing key is noted
 * and leaves an empty value instead of stopping the reading, so callers check `missing`
 * afterwards.
 */
#include "FaceLayout.h"

#include <tuple>

FaceLayout FaceLayout::from (const kt::ArtManifest& manifest)
{
    FaceLayout layout;

    const auto rectFor = [&] (const char* name)
    {
        if (! manifest.hasRect (name))
            layout.missing.add (juce::String ("layout.") + name);

        return manifest.rect (name, {});
    };

    std::tie (layout.designWidth, layout.designHeight) = manifest.designSize ({ 0, 0 });

    // One bad side voids both: 800 by 0 becomes 0 by 0, so a caller never sees half a size.
    if (layout.designWidth <= 0 || layout.designHeight <= 0)
    {
        layout.designWidth = layout.designHeight = 0;
        layout.missing.add ("design.width and design.height");
    }

    layout.pedal = rectFor ("pedal");
    layout.lever = rectFor ("lever");
    layout.leverArea = rectFor ("leverArea");
    layout.leverClip = rectFor ("leverClip");
    layout.slotFront = rectFor ("slotFront");
    layout.lamp = rectFor ("lamp");
    layout.footswitchDown = rectFor ("footswitchDown");
    layout.footswitch = rectFor ("footswitch");
    layout.logo = rectFor ("logo");
    layout.bristles = rectFor ("quenbyBrush");

    // Asked separately because an absent pivot reads as (0, 0), which a real one could also be.
    layout.hasLeverPivot = manifest.hasRect ("leverPivot");
    layout.leverPivot = rectFor ("leverPivot").getPosition();

    // [upright, angle at the start of the range, angle at its end, unused]
    const auto swing = rectFor ("leverSwing");
    // The rect only carries numbers here: [0, 20, 70, 0] gives upright 0, from 20 and to 70.
    layout.leverUpright = swing.getX();
    layout.leverFrom = swing.getY();
    layout.leverTo = swing.getWidth();

    // [stalk half width, lip radius, size, unused]
    const auto stalk = rectFor ("quenbyStalk");
    layout.stalkHalfWidth = stalk.getX();
    layout.lipRadius = stalk.getY();
    layout.bristleSize = stalk.getWidth();

    return layout;
}
