# The AAX format. Building it needs Avid's AAX SDK, which is not redistributable and builds only on
# Windows and macOS: pass the SDK's folder as QUENBY_AAX_SDK. Without it the plug-in builds as usual.
#
# The AAX identity (Identity.cmake) is given to the shared code in every build, with or without the
# SDK, so the AAX stand-in tests (tests/identity) check the same values an AAX build would present.

set (QUENBY_AAX_SDK "" CACHE PATH "Folder of the AAX SDK; when given, the AAX plug-in is built too")

set (QUENBY_AAX_FORMAT "")
if (QUENBY_AAX_SDK)
    if (NOT (WIN32 OR APPLE))
        message (WARNING "QUENBY_AAX_SDK is set, but AAX plug-ins build only on Windows and macOS: "
                         "building the other formats without AAX.")
    elseif (NOT EXISTS "${QUENBY_AAX_SDK}/Interfaces/ACF")
        message (WARNING "QUENBY_AAX_SDK='${QUENBY_AAX_SDK}' is not an AAX SDK (no Interfaces/ACF inside): "
                         "building the other formats without AAX.")
    else()
        juce_set_aax_sdk_path ("${QUENBY_AAX_SDK}")
        set (QUENBY_AAX_FORMAT AAX)
        message (STATUS "Building the AAX plug-in against the AAX SDK in ${QUENBY_AAX_SDK}")
        if (WIN32)
            enable_language (RC)
        endif()
    endif()
endif()

# Gives `target` (the shared-code target of juce_add_plugin) the AAX settings that juce_add_plugin
# has no argument for, and the AAX library its Windows resources.
function (quenby_configure_aax target)
    target_compile_definitions (${target} PUBLIC
        "JucePlugin_AAXPageTableFile=\"${QUENBY_AAX_PAGE_TABLE_FILE}\""
        JucePlugin_AAXDisableAudioSuite=0)

    if (NOT (TARGET ${target}_AAX AND WIN32))
        return()
    endif()

    # JUCE 7.0.5 gives an AAX library no resource script of its own, so it gets ours.
    quenby_add_windows_resources (${target}_AAX "${CMAKE_CURRENT_BINARY_DIR}/aax_resources" 0x2
        "the AAX library gets no icon groups")
endfunction()
