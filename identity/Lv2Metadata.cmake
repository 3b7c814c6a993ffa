# Run after JUCE 7.0.5 writes the LV2 bundle's metadata (by loading the plug-in it has just built):
#   cmake -D BUNDLE=<folder of Quenby.lv2> -P Lv2Metadata.cmake
#
# It takes out two things the framework's writer always puts in, and which hosts show as faults:
#   - the maker's mailbox, written as `foaf:mbox <...>` even when there is none: an empty IRI, which
#     lilv resolves to the metadata file itself and hosts show as the author's address;
#   - one preset per program, labelled with the program's name: Quenby has a single program with
#     no name, so hosts listed one preset with an empty label that loads nothing.
# Running it again changes nothing.

if (NOT IS_DIRECTORY "${BUNDLE}")
    message (FATAL_ERROR "no LV2 bundle at '${BUNDLE}'")
endif()

file (READ "${BUNDLE}/dsp.ttl" dsp)
string (REPLACE "\t\tfoaf:mbox <> ;\n" "" dsp "${dsp}")
file (WRITE "${BUNDLE}/dsp.ttl" "${dsp}")

# The manifest's statements are blocks separated by blank lines; drop the presets without a label.
file (READ "${BUNDLE}/manifest.ttl" manifest)
set (kept "")
set (rest "${manifest}")

while (NOT rest STREQUAL "")
    string (FIND "${rest}" "\n\n" end)

    if (end EQUAL -1)
        set (block "${rest}")
        set (rest "")
    else()
        math (EXPR end "${end} + 2")
        string (SUBSTRING "${rest}" 0 ${end} block)
        string (SUBSTRING "${rest}" ${end} -1 rest)
    endif()

    string (FIND "${block}" "a pset:Preset ;" preset)
    string (FIND "${block}" "rdfs:label \"\" ;" unnamed)

    if (preset EQUAL -1 OR unnamed EQUAL -1)
        string (APPEND kept "${block}")
    endif()
endwhile()

file (WRITE "${BUNDLE}/manifest.ttl" "${kept}")
