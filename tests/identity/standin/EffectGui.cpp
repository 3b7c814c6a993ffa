/*
 * Opens a processor's editor for one instance, deleting the old one first because
 * createEditorIfNeeded returns an existing editor.
 */
#include "EffectGui.h"

#include "EffectParameters.h"

namespace aaxstandin
{
EffectGui::~EffectGui()
{
    setEffect (nullptr);
}

EffectGui* EffectGui::create()
{
    return new EffectGui();
}

void EffectGui::setEffect (EffectParameters* effect)
{
    editor.reset();

    if (effect != nullptr)
        editor.reset (effect->getProcessor().createEditorIfNeeded());
}
} // namespace aaxstandin
