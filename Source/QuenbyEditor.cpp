#include "QuenbyEditor.h"

#include "QuenbyArtSource.h"

namespace
{
// The size the art is drawn for, in design pixels.
constexpr int faceWidth = 560;
constexpr int faceHeight = 600;
} // namespace

QuenbyEditor::QuenbyEditor (QuenbyProcessor& processorToEdit)
    : EditorBase (processorToEdit, quenbyArtSource(), faceWidth, faceHeight)
{
    applyDefaultWindowSize();
}
