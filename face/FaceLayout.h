#pragma once

#include "FaceManifest.h"
#include "FacePoint.h"
#include "FaceRect.h"

#include <string>
#include <vector>

/** Where everything of the pedal face is, read from the art manifest into named fields: the one
    reading of those numbers that the editor, the page and the art generator share, so the pictures
    and the controls over them register. Rectangles are in design pixels, y down; angles are degrees
    clockwise from straight up. */
struct FaceLayout
{
    /** Reads the manifest. A missing rect stays empty and is named in `missing`. */
    static FaceLayout from (const FaceManifest& manifest);

    /** The size the face is drawn at; zero when the manifest gives none. */
    int designWidth = 0, designHeight = 0;

    FaceRect pedal;          // where the pedal stands on the panel
    FaceRect lever;          // the upright lever image
    FaceRect leverArea;      // the lever control's bounds
    FaceRect leverClip;      // the mask that keeps the lever in its slot
    FaceRect slotFront;      // the slot's front lip
    FaceRect lamp;           // the lit lamp
    FaceRect footswitchDown; // the pressed footswitch image
    FaceRect footswitch;     // the footswitch control's bounds
    FaceRect logo;           // the maker's badge
    FaceRect bristles;       // the bristles and their mask

    /** The point the lever turns about, the slot's centre; its presence turns the face on. */
    FacePoint leverPivot;
    bool hasLeverPivot = false;

    /** The lever's angles: standing upright in its image, and at the ends of the Rate range. */
    float leverUpright = 0.0f, leverFrom = 0.0f, leverTo = 0.0f;

    /** The stem among the bristles: half its width, its distance from the pivot to the slot's lip,
        and the bristles' scale unit. */
    float stalkHalfWidth = 0.0f, lipRadius = 0.0f, bristleSize = 0.0f;

    /** The manifest keys that were missing ("layout.lamp", "design.width and design.height"). */
    std::vector<std::string> missing;
};
