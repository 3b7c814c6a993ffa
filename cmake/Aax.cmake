# The AAX format. Building it needs Avid's AAX SDK, which is not redistributable and builds only on
# Windows and macOS: pass the SDK's folder as QUENBY_AAX_SDK. Without it the plug-in builds as usual.
#
# The AAX identity below is given to the shared code in every build, with or without the SDK, so the
# AAX stand-in tests (tests/aax) check the same values an AAX build would present to a host.

set (QUENBY_AAX_SDK "" CACHE PATH "Folder of the AAX SDK; when given, the AAX plug-in is built too")

# The effect identifier: the maker's web domain with its labels reversed, then the plug-in name.
string (REPLACE "." ";" quenby_domain_labels "${QUENBY_WEB_DOMAIN}")
list (REVERSE quenby_domain_labels)
list (JOIN quenby_domain_labels "." quenby_reversed_domain)
string (TOLOWER "${QUENBY_PRODUCT_NAME}" quenby_lower_name)
set (QUENBY_AAX_IDENTIFIER "${quenby_reversed_domain}.${quenby_lower_name}")

set (QUENBY_AAX_CATEGORY ePlugInCategory_Modulation)
set (QUENBY_AAX_PAGE_TABLE_FILE "${QUENBY_PRODUCT_NAME}PageTables.xml")

# Icon art for the Windows library, drawn at each size rather than scaled.
set (QUENBY_ICON_SIZES 16 32 48 256)
set (QUENBY_ICON_IMAGES "")
foreach (size IN LISTS QUENBY_ICON_SIZES)
    list (APPEND QUENBY_ICON_IMAGES "${CMAKE_SOURCE_DIR}/art/icon/quenby-${size}.png")
endforeach()
set (QUENBY_ICO_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/make_ico.py")
set (QUENBY_WINDOWS_RC_TEMPLATE "${CMAKE_CURRENT_LIST_DIR}/QuenbyAax.rc.in")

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

# Writes the Windows version resource of the AAX library. The icon groups are included only when
# `ico_file` is not empty. An optional third argument is the file type: 0x2 a library (the
# default), 0x1 an application.
function (quenby_write_windows_rc output ico_file)
    set (QUENBY_RC_FILETYPE 0x2)
    if (ARGC GREATER 2)
        set (QUENBY_RC_FILETYPE "${ARGV2}")
    endif()
    set (QUENBY_RC_COMPANY "${QUENBY_COMPANY_NAME}")
    set (QUENBY_RC_PRODUCT "${QUENBY_PRODUCT_NAME}")
    set (QUENBY_RC_VERSION "${PROJECT_VERSION}")
    set (QUENBY_RC_VERSION_NUMBERS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
    if (ico_file)
        set (QUENBY_RC_ICONS "IDI_ICON1 ICON \"${ico_file}\"\nIDI_ICON2 ICON \"${ico_file}\"")
    else()
        set (QUENBY_RC_ICONS "")
    endif()
    configure_file ("${QUENBY_WINDOWS_RC_TEMPLATE}" "${output}" @ONLY)
endfunction()

# Sets `python_var` to the Python 3 that assembles QUENBY_ICON_IMAGES into an .ico with
# QUENBY_ICO_SCRIPT, or, when art or Python is missing, to "" after a warning that says what is
# missing and then `consequence` (what the build goes without).
function (quenby_find_icon_assembler python_var consequence)
    set (missing_art "")
    foreach (image IN LISTS QUENBY_ICON_IMAGES)
        if (NOT EXISTS "${image}")
            list (APPEND missing_art "${image}")
        endif()
    endforeach()
    find_package (Python3 COMPONENTS Interpreter)

    set (python "")
    if (missing_art)
        message (WARNING "Icon art missing (${missing_art}): ${consequence}.")
    elseif (NOT Python3_Interpreter_FOUND)
        message (WARNING "No Python 3 to assemble the icon: ${consequence}.")
    else()
        set (python "${Python3_EXECUTABLE}")
    endif()
    set (${python_var} "${python}" PARENT_SCOPE)
endfunction()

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
    set (generated "${CMAKE_CURRENT_BINARY_DIR}/aax_resources")
    set (rc_file "${generated}/QuenbyAax.rc")
    set (ico_file "${generated}/quenby.ico")

    quenby_find_icon_assembler (python "the AAX library gets no icon groups")

    if (NOT python)
        quenby_write_windows_rc ("${rc_file}" "")
    else()
        add_custom_command (OUTPUT "${ico_file}"
            COMMAND "${python}" "${QUENBY_ICO_SCRIPT}" "${ico_file}" ${QUENBY_ICON_IMAGES}
            DEPENDS "${QUENBY_ICO_SCRIPT}" ${QUENBY_ICON_IMAGES}
            COMMENT "Assembling quenby.ico from the icon art"
            VERBATIM)
        quenby_write_windows_rc ("${rc_file}" "${ico_file}")
        set_source_files_properties ("${rc_file}" PROPERTIES OBJECT_DEPENDS "${ico_file}")
        target_sources (${target}_AAX PRIVATE "${ico_file}")
    endif()

    target_sources (${target}_AAX PRIVATE "${rc_file}")
endfunction()
