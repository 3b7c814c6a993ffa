/*
 * Passes each timer tick to onTick, if one is set.
 */
#include "QuenbyEditor.h"

void QuenbyEditor::Animator::timerCallback()
{
    if (onTick)
        onTick();
}
