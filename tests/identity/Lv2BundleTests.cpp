#include "ExternalTool.h"
#include "QuenbyParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

// The built LV2 bundle as LV2 hosts read it, through Debian's lilv and serd tools.

namespace
{
// The parameters are named from this URI as well: with ":speed" added it is the subject under
// which the rate is described.
const juce::String pluginUri = "https://tarnwicksound.com/plugins/quenby";
const juce::String lv2 = "http://lv2plug.in/ns/lv2core#";

juce::File bundle()
{
    return juce::File (QUENBY_LV2_BUNDLE);
}

/** lv2info on the bundle alone, or beside the installed LV2 vocabulary bundles in /usr/lib/lv2
    (which define the plug-in classes, among others). */
ExternalTool lv2info (bool withLv2Vocabulary = false)
{
    EXPECT_TRUE (ExternalTool::isInstalled (QUENBY_LV2INFO))
        << "lv2info is needed (Debian package lilv-utils)";
    auto path = bundle().getParentDirectory().getFullPathName();
    if (withLv2Vocabulary)
        path << ":/usr/lib/lv2";
    return ExternalTool::run ({ "/usr/bin/env", "LV2_PATH=" + path, QUENBY_LV2INFO, pluginUri });
}

/** The value after "Label:" on the first line that has it, trimmed. */
juce::String field (const juce::String& text, const juce::String& label)
{
    // The colon is part of the match, so "Author" does not stop at the "Author Homepage" line. The
    // value starts after the first colon, which lets a web address keep its own. If no line
    // matches, the result is an empty string.
    for (auto& line : juce::StringArray::fromLines (text))
        if (line.trim().startsWith (label + ":"))
            return line.fromFirstOccurrenceOf (":", false, false).trim();
    return {};
}

// The types form a set because a port has several, such as audio and input, and their order means
// nothing.
struct Port
{
    std::set<juce::String> types;
    juce::String symbol;
};

/** lv2info's port sections: "Port N:" then indented "Key: value" lines, continuation lines for
    further values of the same key. */
std::map<int, Port> portsOf (const juce::String& text)
{
    std::map<int, Port> ports;
    // Points into the map, whose elements stay where they are when others are inserted. While it
    // is null, the lines before the first port section are skipped.
    Port* current = nullptr;
    // Outlives the loop's single pass so that a continuation line is filed under the key of the
    // line before it.
    juce::String key;

    for (auto& line : juce::StringArray::fromLines (text))
    {
        const auto trimmed = line.trim();

        if (trimmed.startsWith ("Port ") && trimmed.endsWith (":"))
        {
            // For "Port 2:" the text after the space is "2:", which getIntValue reads as 2.
            current = &ports[trimmed.fromFirstOccurrenceOf (" ", false, false).getIntValue()];
            continue;
        }

        if (current == nullptr || trimmed.isEmpty())
            continue;

        auto value = trimmed;
        // A colon marks a new key, except on a line starting with "http", where it belongs to an
        // address. So "Type: " with the audio type sets the key and the first value, and the bare
        // address on the next line is added as a second type.
        if (trimmed.containsChar (':') && ! trimmed.startsWith ("http"))
        {
            key = trimmed.upToFirstOccurrenceOf (":", false, false);
            value = trimmed.fromFirstOccurrenceOf (":", false, false).trim();
        }

        if (key == "Type")
            current->types.insert (value);
        else if (key == "Symbol")
            current->symbol = value;
    }

    return ports;
}

/** A triple of N-Triples output: subject, predicate and object as written (IRIs without brackets,
    literals without their datatype), and a literal's datatype. */
struct Triple
{
    juce::String subject, predicate, object, datatype;
};

juce::String term (const juce::String& text)
{
    // Takes off the angle brackets around an IRI.
    if (text.startsWith ("<"))
        return text.substring (1, text.length() - 1);
    // Cuts from the first quote to the last, which also drops a datatype after the closing quote:
    // a quoted 3.0 with a decimal type becomes 3.0. What is neither IRI nor literal, such as a
    // blank node, is returned as it stands.
    if (text.startsWith ("\""))
        return text.fromFirstOccurrenceOf ("\"", false, false).upToLastOccurrenceOf ("\"", false, false);
    return text;
}

std::vector<Triple> triplesOf (const juce::File& turtle)
{
    EXPECT_TRUE (ExternalTool::isInstalled (QUENBY_SORDI)) << "sordi is needed (Debian package sordi)";
    const auto dump =
        ExternalTool::run ({ QUENBY_SORDI, "-i", "turtle", "-o", "ntriples", turtle.getFullPathName() });
    EXPECT_EQ (dump.exitCode, 0) << dump.output;

    std::vector<Triple> triples;
    for (auto& line : juce::StringArray::fromLines (dump.output))
    {
        if (! line.endsWith (" ."))
            continue;
        const auto subject = line.upToFirstOccurrenceOf (" ", false, false);
        const auto rest = line.fromFirstOccurrenceOf (" ", false, false);
        const auto predicate = rest.upToFirstOccurrenceOf (" ", false, false);
        const auto object = rest.fromFirstOccurrenceOf (" ", false, false).dropLastCharacters (2);
        const auto datatype = object.startsWith ("\"") && object.contains ("\"^^<")
                                  ? term (object.fromLastOccurrenceOf ("^^", false, false))
                                  : juce::String();
        triples.push_back ({ term (subject), term (predicate), term (object), datatype });
    }
    return triples;
}

std::vector<juce::String> objectsOf (const std::vector<Triple>& triples, const juce::String& subject,
                                     const juce::String& predicate)
{
    std::vector<juce::String> objects;
    for (auto& t : triples)
        if (t.subject == subject && t.predicate == predicate)
            objects.push_back (t.object);
    std::sort (objects.begin(), objects.end());
    return objects;
}

const Triple* findTriple (const std::vector<Triple>& triples, const juce::String& subject,
                          const juce::String& predicate)
{
    for (auto& t : triples)
        if (t.subject == subject && t.predicate == predicate)
            return &t;
    return nullptr;
}
} // namespace

TEST (Lv2Bundle, Lv2infoFindsTheEffectByItsUriWithMakerVersionAndStereoAudioPorts)
{
    const auto info = lv2info();
    ASSERT_EQ (info.exitCode, 0) << info.output;

    EXPECT_EQ (juce::StringArray::fromLines (info.output)[0].trim(), pluginUri);
    EXPECT_EQ (field (info.output, "Name"), "Quenby");
    EXPECT_EQ (field (info.output, "Author"), "Tarnwick Sound");
    EXPECT_EQ (field (info.output, "Author Homepage"), "https://tarnwicksound.com");
    EXPECT_TRUE (field (info.output, "Binary").endsWith ("/libQuenby.so"));

    // Two audio inputs and two audio outputs, then the framework's control ports.
    const auto ports = portsOf (info.output);
    const auto audio = lv2 + "AudioPort";
    const std::pair<int, const char*> expectedAudio[] = {
        { 0, "InputPort" }, { 1, "InputPort" }, { 2, "OutputPort" }, { 3, "OutputPort" }
    };
    for (auto& [index, direction] : expectedAudio)
    {
        SCOPED_TRACE (index);
        ASSERT_EQ (ports.count (index), 1u);
        EXPECT_EQ (ports.at (index).types, (std::set<juce::String>{ audio, lv2 + direction }));
    }

    int audioPorts = 0;
    for (auto& [index, port] : ports)
        audioPorts += port.types.count (audio) > 0 ? 1 : 0;
    EXPECT_EQ (audioPorts, 4);

    // Version 0.1.0: LV2's minor and micro numbers, and the release.
    const auto triples = triplesOf (bundle().getChildFile ("dsp.ttl"));
    EXPECT_EQ (objectsOf (triples, pluginUri, lv2 + "minorVersion"), std::vector<juce::String>{ "1" });
    EXPECT_EQ (objectsOf (triples, pluginUri, lv2 + "microVersion"), std::vector<juce::String>{ "0" });
    std::vector<juce::String> revisions;
    for (auto& t : triples)
        if (t.predicate == "http://usefulinc.com/ns/doap#revision")
            revisions.push_back (t.object);
    EXPECT_EQ (revisions, std::vector<juce::String>{ "0.1.0" });

    std::set<juce::String> symbols;
    for (auto& [index, port] : ports)
        symbols.insert (port.symbol);
    for (auto* symbol : { "latency", "freeWheeling", "enabled" })
        EXPECT_EQ (symbols.count (symbol), 1u) << symbol;
}

// Hosts build their controls for a parameter from its range type: a number is a slider over its
// minimum and maximum (integer literals would make it an integer range), a boolean a switch. Port
// properties and scale points belong to ports; on a parameter hosts ignore them.
TEST (Lv2Bundle, PublishesRateAsAFloatOverItsRangeAndOnAsASwitch)
{
    const auto triples = triplesOf (bundle().getChildFile ("dsp.ttl"));
    const auto rdfType = "http://www.w3.org/1999/02/22-rdf-syntax-ns#type";
    const auto label = "http://www.w3.org/2000/01/rdf-schema#label";
    const auto range = "http://www.w3.org/2000/01/rdf-schema#range";
    const auto atom = juce::String ("http://lv2plug.in/ns/ext/atom#");
    const auto xsd = juce::String ("http://www.w3.org/2001/XMLSchema#");

    const std::vector<juce::String> parameters{ pluginUri + ":on",
                                                pluginUri + ":" + QuenbyParameters::Rate::id };
    EXPECT_EQ (objectsOf (triples, pluginUri, "http://lv2plug.in/ns/ext/patch#writable"), parameters);
    EXPECT_EQ (objectsOf (triples, pluginUri, "http://lv2plug.in/ns/ext/patch#readable"), parameters);

    struct Expected
    {
        const char* id;
        const char* name;
        const char* type;
        double minimum, maximum, defaultValue;
        std::set<juce::String> literalTypes;
    };
    for (auto& e : { Expected{ QuenbyParameters::Rate::id,
                               "Rate",
                               "Float",
                               0.0,
                               10.0,
                               3.0,
                               { xsd + "decimal", xsd + "double" } },
                     Expected{ "on", "On", "Bool", 0.0, 1.0, 1.0, { xsd + "integer" } } })
    {
        SCOPED_TRACE (e.id);
        const auto subject = pluginUri + ":" + e.id;
        const auto number = [&] (const char* property)
        {
            const auto* t = findTriple (triples, subject, lv2 + property);
            if (t == nullptr)
            {
                ADD_FAILURE() << "no " << property;
                return -1.0;
            }
            EXPECT_EQ (e.literalTypes.count (t->datatype), 1u) << property << " is a " << t->datatype;
            EXPECT_EQ (objectsOf (triples, subject, lv2 + property).size(), 1u) << property;
            return t->object.getDoubleValue();
        };

        EXPECT_EQ (objectsOf (triples, subject, rdfType), std::vector<juce::String>{ lv2 + "Parameter" });
        EXPECT_EQ (objectsOf (triples, subject, label), std::vector<juce::String>{ e.name });
        EXPECT_EQ (objectsOf (triples, subject, range), std::vector<juce::String>{ atom + e.type });
        EXPECT_EQ (number ("minimum"), e.minimum);
        EXPECT_EQ (number ("maximum"), e.maximum);
        EXPECT_EQ (number ("default"), e.defaultValue);
        EXPECT_TRUE (objectsOf (triples, subject, lv2 + "portProperty").empty());
        EXPECT_TRUE (objectsOf (triples, subject, lv2 + "scalePoint").empty());
    }
}

// Hosts file plug-ins by class; package and plug-in browsers show the licence.
TEST (Lv2Bundle, IsFiledAsAChorusUnderItsLicence)
{
    const auto info = lv2info (true);
    ASSERT_EQ (info.exitCode, 0) << info.output;
    EXPECT_EQ (field (info.output, "Class"), "Chorus Plugin");

    const auto triples = triplesOf (bundle().getChildFile ("dsp.ttl"));
    const auto types = objectsOf (triples, pluginUri, "http://www.w3.org/1999/02/22-rdf-syntax-ns#type");
    for (auto* type : { "http://lv2plug.in/ns/lv2core#Plugin", "http://lv2plug.in/ns/lv2core#ChorusPlugin",
                        "http://usefulinc.com/ns/doap#Project" })
        EXPECT_NE (std::find (types.begin(), types.end(), type), types.end()) << type;
    EXPECT_EQ (objectsOf (triples, pluginUri, "http://usefulinc.com/ns/doap#license"),
               std::vector<juce::String>{ QUENBY_LICENSE_URI });
}

// The framework's writer names the maker's mailbox even when there is none (an empty IRI, which
// hosts resolve to the metadata file and show as the author's address), and writes one preset per
// program, which loads the program: Quenby's one program holds no settings, so such a preset would
// change nothing.
TEST (Lv2Bundle, TheMakerHasNoEmptyMailboxAndNoPresetThatChangesNothing)
{
    const auto info = lv2info();
    ASSERT_EQ (info.exitCode, 0) << info.output;
    const auto mailbox = field (info.output, "Author Email");
    EXPECT_TRUE (mailbox.isEmpty() || mailbox.startsWith ("mailto:")) << mailbox;

    const auto foaf = juce::String ("http://xmlns.com/foaf/0.1/");
    for (auto& t : triplesOf (bundle().getChildFile ("dsp.ttl")))
        EXPECT_NE (t.predicate, foaf + "mbox") << "a mailbox " << t.object;

    for (auto* file : { "manifest.ttl", "dsp.ttl" })
        for (auto& t : triplesOf (bundle().getChildFile (file)))
            EXPECT_NE (t.object, "http://lv2plug.in/ns/ext/presets#Preset") << file << ": " << t.subject;
}

TEST (Lv2Bundle, Lv2ValidateFindsNoErrors)
{
    ASSERT_TRUE (ExternalTool::isInstalled (QUENBY_LV2_VALIDATE))
        << "lv2_validate is needed (Debian packages lv2-dev and sordi)";

    juce::StringArray command{ QUENBY_LV2_VALIDATE };
    for (auto& ttl : bundle().findChildFiles (juce::File::findFiles, false, "*.ttl"))
        command.add (ttl.getFullPathName());
    const auto validation = ExternalTool::run (command);

    // lv2_validate prints "error: MESSAGE" and then the subject, predicate and object, one a line.
    juce::StringArray errors;
    const auto lines = juce::StringArray::fromLines (validation.output);
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith ("error: "))
        {
            juce::StringArray parts{ lines[i] };
            for (int j = i + 1; j < lines.size() && parts.size() < 4 && ! lines[j].startsWith ("error: ");
                 ++j)
                parts.add (lines[j].trim());
            errors.add (parts.joinIntoString ("\n       "));
        }

    EXPECT_TRUE (errors.isEmpty()) << errors.joinIntoString ("\n");
    EXPECT_TRUE (validation.output.contains ("Found 0 errors")) << validation.output;
}

// Resizing asked of the host as a feature is deprecated (hosts that embed a UI offer it anyway);
// the UI's own resizing is extension data, listed because the UI answers for it. "No user resize"
// is a feature, options are extension data.
TEST (Lv2Bundle, TheUiAsksForNoDeprecatedFeatureAndListsTheExtensionDataItOffers)
{
    const auto ui = pluginUri + ":UI";
    const auto triples = triplesOf (bundle().getChildFile ("ui.ttl"));
    const auto uiNs = juce::String ("http://lv2plug.in/ns/extensions/ui#");

    EXPECT_EQ (objectsOf (triples, ui, lv2 + "extensionData"),
               (std::vector<juce::String>{ "http://lv2plug.in/ns/ext/options#interface",
                                           uiNs + "idleInterface", uiNs + "resize" }));
    EXPECT_EQ (objectsOf (triples, ui, lv2 + "optionalFeature"),
               std::vector<juce::String>{ "http://lv2plug.in/ns/ext/options#options" });
    for (auto& feature : objectsOf (triples, ui, lv2 + "requiredFeature"))
        EXPECT_FALSE (feature.endsWith ("#resize") || feature.endsWith ("#noUserResize")) << feature;
}
