/*
 * Gives the pedal's tests a processor with a visible editor, reduced sets of art, a record of
 * parameter gestures, and ways to paint and compare pictures. ShownEditor owns the processor,
 * editor and window together and takes them apart in a fixed order. ArtWithout and GestureLog each
 * lean on something outside themselves, so lifetimes matter when using them.
 */
#include "EditorHarness.h"

#include "QuenbyArtSource.h"
#include "TestHelpers.h"

#include "kt/art/ArtStore.h"

#include <cstring>

//==============================================================================
kt::Product testProduct()
{
    return { "Quenby", "test" };
}

std::unique_ptr<QuenbyEditor> makeEditor (QuenbyProcessor& processor)
{
    return std::make_unique<QuenbyEditor> (processor, processor.parameters, testProduct());
}

ShownEditor::ShownEditor (const kt::ArtSource* art, int width, int height)
{
    editor = art != nullptr ? std::unique_ptr<QuenbyEditor> (TestAccess::makeEditor<QuenbyEditor> (
                                  processor, processor.parameters, testProduct(), *art))
                            : makeEditor (processor);
    editor->setSize (width, height);
    window.show (*editor);
}

// The editor leaves the window while both still exist, and goes before the processor it refers to.
ShownEditor::~ShownEditor()
{
    window.removeFromDesktop();
    window.removeChildComponent (editor.get());
    editor.reset();
}

//==============================================================================
ArtWithout::ArtWithout (std::initializer_list<const char*> leftOut)
{
    const auto all = quenbyArtSource();

    for (int i = 0; i < all.resourceCount; ++i)
    {
        // names keeps the table's own pointers, while the comparison is by text. A left-out name
        // that the table lacks has no effect.
        const auto* name = all.resourceNames[i];
        if (std::none_of (leftOut.begin(), leftOut.end(),
                          [name] (const char* out) { return std::strcmp (out, name) == 0; }))
            names.push_back (name);
    }
}

kt::ArtSource ArtWithout::source() const
{
    // A table of its own: the art cache keeps one store per table.
    kt::ArtSource source;
    // The returned source points into names, so this object must outlive it. The lookup below is
    // still the full one: a left-out resource is missing from the table only.
    source.resourceNames = names.data();
    source.resourceCount = (int) names.size();
    source.getResource = quenbyArtSource().getResource;
    return source;
}

//==============================================================================
GestureLog::GestureLog (juce::AudioProcessorParameter& parameterToWatch)
    : parameter (parameterToWatch)
{
    parameter.addListener (this);
}

GestureLog::~GestureLog()
{
    parameter.removeListener (this);
}

void GestureLog::parameterValueChanged (int, float)
{
    ++changes;
    // Stays true once set, so a single change outside a gesture is still visible at the end.
    changedOutsideGesture = changedOutsideGesture || ! inGesture;
}

void GestureLog::parameterGestureChanged (int, bool starting)
{
    inGesture = starting;
    ++(starting ? begins : ends);
}

void setFromHost (QuenbyProcessor& processor, const juce::String& id, float value)
{
    setParameter (processor, id.toRawUTF8(), value);
}

juce::Rectangle<float> manifestRect (const char* name)
{
    const kt::ArtStore store (quenbyArtSource());
    // A missing name fails the calling test but does not stop it.
    EXPECT_TRUE (store.getManifest().hasRect (name)) << name;
    return store.getManifest().rect (name, {});
}

juce::Image snapshot (juce::Component& component, float scale)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

int colourDistance (juce::Colour a, juce::Colour b)
{
    // Takes the largest difference, not the sum: channels apart by 2, 0, 5 and 0 give 5.
    return std::max ({ std::abs ((int) a.getRed() - (int) b.getRed()),
                       std::abs ((int) a.getGreen() - (int) b.getGreen()),
                       std::abs ((int) a.getBlue() - (int) b.getBlue()),
                       std::abs ((int) a.getAlpha() - (int) b.getAlpha()) });
}
