/*
 * Looks up the manifest's named rects and copies them into a FaceLayout, noting absent keys in
 * `missing` and carrying on with empty rects. Two of the entries are not rectangles: their x, y
 * and width are unpacked as plain numbers.
 */
#include "FaceLayout.h"

FaceLayout FaceLayout::from (const FaceManifest& manifest)
{
    FaceLayout layout;

    const auto rectFor = [&] (const char* name)
    {
        const auto rect = manifest.rect (name);

        if (! rect)
            layout.missing.push_back (std::string ("layout.") + name);

        return rect.value_or (FaceRect{});
    };

    if (const auto size = manifest.designSize())
    {
        layout.designWidth = size->first;
        layout.designHeight = size->second;
    }

    // One bad side clears both, so 800 by 0 becomes 0 by 0 and is reported as missing.
    if (layout.designWidth <= 0 || layout.designHeight <= 0)
    {
        layout.designWidth = layout.designHeight = 0;
        layout.missing.push_back ("design.width and design.height");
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

    // Asked of the manifest directly, since the position rectFor returns cannot tell an absent
    // pivot from a given one.
    layout.hasLeverPivot = manifest.rect ("leverPivot").has_value();
    layout.leverPivot = rectFor ("leverPivot").getPosition();

    // [upright, angle at the start of the range, angle at its end, unused]
    const auto swing = rectFor ("leverSwing");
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
