# Run after JUCE 7.0.5 writes the LV2 bundle's metadata (by loading the plug-in it has just built):
#   cmake -D BUNDLE=<folder of Quenby.lv2> -D LICENSE=<licence IRI> -D UI_BINARY=<editor's binary>
#         -P Lv2Metadata.cmake
#
# It mends what the framework's writer gets wrong, which validators report and hosts show as faults,
# and leaves the URI, the ports (symbols and indices) and the parameters' IRIs exactly as written:
#   - the maker's mailbox, written as `foaf:mbox <...>` even when there is none: an empty IRI, which
#     lilv resolves to the metadata file itself and hosts show as the author's address;
#   - ranges of number parameters written as integers ("10"), which makes them integer literals;
#   - a switch written as a number with port properties (which only ports may have) and scale
#     points: hosts read a parameter as a switch only from a boolean range, and otherwise draw a
#     slider whose automation ramps between its points;
#   - no plug-in class (hosts file the plug-in under no category), no licence, and the maker and
#     release given to a plug-in that is not declared a project;
#   - UI features and extension data mixed up: "no user resize" as extension data, options as a
#     feature, and resizing asked of the host as a feature, which is deprecated (hosts that embed a
#     UI offer it anyway). The UI's own resizing stays listed as its extension data: the framework's
#     UI answers for it, and validators require what it answers for to be listed;
#   - one preset per program, which loads the program: Quenby's single program holds no settings,
#     so hosts listed a preset that changes nothing.
# It also names the editor's own binary (UI_BINARY, beside the plug-in's) as the editor's, where the
# framework names the plug-in's binary, which holds both.
# Running it again changes nothing. Text the framework no longer writes as expected stops the build.

if (NOT IS_DIRECTORY "${BUNDLE}")
    message (FATAL_ERROR "no LV2 bundle at '${BUNDLE}'")
endif()
if (NOT LICENSE MATCHES "^https?://")
    message (FATAL_ERROR "no licence IRI given (LICENSE='${LICENSE}')")
endif()
if (NOT EXISTS "${BUNDLE}/${UI_BINARY}" OR IS_DIRECTORY "${BUNDLE}/${UI_BINARY}")
    message (FATAL_ERROR "no editor binary '${UI_BINARY}' in '${BUNDLE}'")
endif()

# Replaces `from` by `to` in the variable, or stops when neither is there (the framework's text has
# changed and this script needs looking at).
function (quenby_mend variable from to)
    string (FIND "${${variable}}" "${from}" found)
    if (NOT found EQUAL -1)
        string (REPLACE "${from}" "${to}" mended "${${variable}}")
        set (${variable} "${mended}" PARENT_SCOPE)
    else()
        string (FIND "${${variable}}" "${to}" done)
        if (done EQUAL -1)
            message (FATAL_ERROR "the LV2 metadata has no '${from}': the framework's writer has changed")
        endif()
    endif()
endfunction()

# Takes the next Turtle statement off the text as the framework writes them: blocks separated by
# blank lines.
function (quenby_next_block rest_variable block_variable)
    set (rest "${${rest_variable}}")
    string (FIND "${rest}" "\n\n" end)
    if (end EQUAL -1)
        set (block "${rest}")
        set (rest "")
    else()
        math (EXPR end "${end} + 2")
        string (SUBSTRING "${rest}" 0 ${end} block)
        string (SUBSTRING "${rest}" ${end} -1 rest)
    endif()
    set (${rest_variable} "${rest}" PARENT_SCOPE)
    set (${block_variable} "${block}" PARENT_SCOPE)
endfunction()

file (READ "${BUNDLE}/dsp.ttl" dsp)
string (REPLACE "\t\tfoaf:mbox <> ;\n" "" dsp "${dsp}")

set (rest "${dsp}")
set (dsp "")
while (NOT rest STREQUAL "")
    quenby_next_block (rest block)

    if (block MATCHES "^plug:[^\n]*\n\ta lv2:Parameter ;")
        string (FIND "${block}" "lv2:toggled" toggled)
        if (NOT toggled EQUAL -1)
            # A switch: a boolean, with its default and range; no port properties, no scale points.
            string (FIND "${block}" "\t ;\n\tlv2:portProperty" cut)
            if (cut EQUAL -1)
                message (FATAL_ERROR "a switch parameter without port properties: the framework's writer has changed")
            endif()
            string (SUBSTRING "${block}" 0 ${cut} block)
            string (APPEND block " .\n\n")
            quenby_mend (block "rdfs:range atom:Float ;" "rdfs:range atom:Bool ;")
        elseif (block MATCHES "rdfs:range atom:Float ;")
            string (REGEX REPLACE "(lv2:(default|minimum|maximum) -?[0-9]+)([ \t])" "\\1.0\\3" block "${block}")
        endif()
    endif()

    string (APPEND dsp "${block}")
endwhile()

quenby_mend (dsp "\ta lv2:Plugin ;\n\tdoap:name" "\ta lv2:Plugin , lv2:ChorusPlugin , doap:Project ;\n\tdoap:name")
if (NOT dsp MATCHES "\tdoap:license <")
    string (REGEX REPLACE "(\tdoap:description \"[^\"\n]*\" ;\n)" "\\1\tdoap:license <${LICENSE}> ;\n" dsp "${dsp}")
    if (NOT dsp MATCHES "\tdoap:license <")
        message (FATAL_ERROR "the LV2 metadata has no description to put the licence after")
    endif()
endif()
file (WRITE "${BUNDLE}/dsp.ttl" "${dsp}")

if (EXISTS "${BUNDLE}/ui.ttl")
    file (READ "${BUNDLE}/ui.ttl" ui)
    quenby_mend (ui "\t\topts:interface ,\n\t\tui:noUserResize ,\n\t\tui:resize ;\n" "\t\topts:interface ,\n\t\tui:resize ;\n")
    string (REPLACE "\tlv2:optionalFeature\n\t\tui:resize ,\n" "\tlv2:optionalFeature\n" ui "${ui}")
    quenby_mend (ui "\t\topts:interface ,\n\t\topts:options ;" "\t\topts:options ;")
    string (REGEX MATCHALL "ui:resize" resizes "${ui}")
    list (LENGTH resizes resizes)
    if (NOT resizes EQUAL 1)
        message (FATAL_ERROR "ui.ttl names ui:resize other than as extension data: the framework's writer has changed")
    endif()
    file (WRITE "${BUNDLE}/ui.ttl" "${ui}")
endif()

# The manifest: the plug-in's class beside it, and no program presets.
file (READ "${BUNDLE}/manifest.ttl" manifest)
set (rest "${manifest}")
set (manifest "")
while (NOT rest STREQUAL "")
    quenby_next_block (rest block)
    string (FIND "${block}" "\ta pset:Preset ;" preset)
    if (preset EQUAL -1)
        string (APPEND manifest "${block}")
    endif()
endwhile()
quenby_mend (manifest "\ta lv2:Plugin ;\n\tlv2:binary" "\ta lv2:Plugin , lv2:ChorusPlugin ;\n\tlv2:binary")
string (REGEX REPLACE "(\ta ui:X11UI ;\n\tlv2:binary <)[^>\n]*(>)" "\\1${UI_BINARY}\\2" manifest "${manifest}")
string (FIND "${manifest}" "\ta ui:X11UI ;\n\tlv2:binary <${UI_BINARY}> ;" named)
if (named EQUAL -1)
    message (FATAL_ERROR "the manifest names no binary for the editor: the framework's writer has changed")
endif()
file (WRITE "${BUNDLE}/manifest.ttl" "${manifest}")
