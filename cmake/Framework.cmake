# The framework, compiled once per build into the static library `quenby_juce`: the plug-in, its
# tests and its tools link this one build. It hosts no plug-ins, so the plug-in carries no host.
#
# The programs that load the built plug-in (quenby-vst3-host, the stress host, the benchmarks) link
# `quenby_juce_hosting` instead: the same objects, except those of the one module whose code
# hosting changes (juce_audio_processors, with the VST3 and, on Linux, LV2 hosts and the LV2
# libraries), which it compiles again with hosting on. Only that module is compiled twice, and only
# when such a program is built.
#
# Consumers see the modules' headers and the settings below, never the modules' sources, so no
# other target compiles the framework again.

add_library (quenby_juce STATIC)

# (The framework's recommended optimisation stays its own: the build type sets ours, and the test
# programs choose theirs.)
set (quenby_framework_modules juce::juce_audio_utils juce::juce_audio_processors juce::juce_dsp)
target_link_libraries (quenby_juce
    PRIVATE
        ${quenby_framework_modules}
        juce::juce_recommended_config_flags
    PUBLIC
        PkgConfig::QUENBY_SYSTEM_LIBS)

target_compile_definitions (quenby_juce
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_INCLUDE_PNGLIB_CODE=0
        JUCE_INCLUDE_JPEGLIB_CODE=0
        JUCE_INCLUDE_ZLIB_CODE=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
    PRIVATE
        # What the framework's own code asks of the plug-in it is built into: its name (for the
        # accessibility tree and the JACK client) and which formats exist.
        "JucePlugin_Name=\"${QUENBY_PRODUCT_NAME}\""
        JucePlugin_Build_Standalone=1
        JucePlugin_Build_AAX=$<BOOL:${QUENBY_AAX_FORMAT}>
        JucePlugin_Build_AU=0
        JucePlugin_Build_Unity=0
        JucePlugin_Enable_ARA=0
        JucePlugin_Enable_IAA=0
    # Users see the modules' settings and the ones above, never the plug-in's own.
    INTERFACE
        $<FILTER:$<TARGET_PROPERTY:quenby_juce,COMPILE_DEFINITIONS>,EXCLUDE,^JucePlugin_>)

target_include_directories (quenby_juce INTERFACE $<TARGET_PROPERTY:quenby_juce,INCLUDE_DIRECTORIES>)

quenby_library_properties (quenby_juce)

# The hosting build: quenby_juce's objects but the plug-in module's, which it compiles itself with
# quenby_juce's settings and hosting on. It is built only for the targets that link it.
set (quenby_hosted_module "${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors.cpp")
set (quenby_hosted_sources "${quenby_hosted_module}")
set (quenby_hosting JUCE_PLUGINHOST_VST3=1)
if (CMAKE_SYSTEM_NAME STREQUAL "Linux")
    list (APPEND quenby_hosted_sources "${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors_lv2_libs.cpp")
    list (APPEND quenby_hosting JUCE_PLUGINHOST_LV2=1)
endif()

add_library (quenby_juce_hosting STATIC EXCLUDE_FROM_ALL
    "$<FILTER:$<TARGET_OBJECTS:quenby_juce>,EXCLUDE,/juce_audio_processors(_lv2_libs)?\\.cpp\\.o(bj)?$>"
    ${quenby_hosted_sources})
target_include_directories (quenby_juce_hosting PUBLIC $<TARGET_PROPERTY:quenby_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions (quenby_juce_hosting
    PUBLIC ${quenby_hosting}
    PRIVATE $<TARGET_PROPERTY:quenby_juce,COMPILE_DEFINITIONS>
    INTERFACE $<TARGET_PROPERTY:quenby_juce,INTERFACE_COMPILE_DEFINITIONS>)
target_compile_options (quenby_juce_hosting PRIVATE $<TARGET_PROPERTY:quenby_juce,COMPILE_OPTIONS>)
list (TRANSFORM quenby_framework_modules REPLACE ".+" "$<LINK_ONLY:\\0>" OUTPUT_VARIABLE quenby_framework_links)
target_link_libraries (quenby_juce_hosting
    PUBLIC PkgConfig::QUENBY_SYSTEM_LIBS
    INTERFACE ${quenby_framework_links})
quenby_library_properties (quenby_juce_hosting)

# JUCE's copy of lilv, compiled for LV2 hosting, trips GCC's format checker.
if (CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties ("${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors_lv2_libs.cpp"
        TARGET_DIRECTORY quenby_juce_hosting PROPERTIES COMPILE_OPTIONS "-Wno-format-overflow")
endif()

# A build that turns warnings into errors (the tests preset) means ours: the framework's own code is
# not ours to fix.
set_target_properties (quenby_juce quenby_juce_hosting PROPERTIES COMPILE_WARNING_AS_ERROR OFF)

# In the sanitizer build the framework is checked for memory errors and instrumented for the
# fuzzer, but not for undefined behaviour: what that finds in the framework's own code is its to
# fix (the few known cases are suppressed in scripts/sanitizers/ubsan.supp), and it doubles the
# time its largest files take to compile. Our code keeps every check.
if (QUENBY_SANITIZE STREQUAL "address")
    target_compile_options (quenby_juce PRIVATE -fno-sanitize=undefined)
endif()

# Most of the time it takes to compile a file of ours goes on reading the framework's headers;
# with this a target reads them once, into a precompiled header. `extra` adds headers (the tests
# add GoogleTest's).
function (quenby_precompile_framework target)
    target_precompile_headers (${target} PRIVATE
        <juce_audio_formats/juce_audio_formats.h>
        <juce_audio_processors/juce_audio_processors.h>
        <juce_gui_basics/juce_gui_basics.h>
        ${ARGN})
endfunction()
