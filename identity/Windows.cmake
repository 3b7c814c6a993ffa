# What a Windows build of the plug-in adds: the version resource and icon groups in the VST3, the
# Standalone app and the AAX library, the VST3 bundle's folder icon, and one zip that ships the
# VST3 and the app with the licence, the third-party notices and an install note. Nothing here
# runs in other builds.
#
# tools/windows/build-windows.sh cross-builds all of it on Debian.

set (QUENBY_WINDOWS_RC_TEMPLATE "${CMAKE_CURRENT_LIST_DIR}/Quenby.rc.in")
set (QUENBY_ICON_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/AssembleIcon.cmake")
set (QUENBY_WINDOWS_INSTALL_NOTE "${CMAKE_CURRENT_LIST_DIR}/../tools/windows/INSTALL.txt.in")
include ("${CMAKE_CURRENT_LIST_DIR}/../packaging/windows/Notices.cmake") # QUENBY_WINDOWS_NOTICES

# Writes the Windows version resource. The icon groups are included only when `ico_file` is not
# empty. An optional third argument is the file type: 0x2 a library (the default), 0x1 an
# application.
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

# Adds the command that assembles QUENBY_ICON_IMAGES into `ico_file` (icotool, from Debian's
# icoutils) and sets `made_var` to whether it could: when art or icotool is missing it warns with
# what is missing and `consequence` (what the build goes without).
function (quenby_add_icon_command ico_file made_var consequence)
    set (missing_art "")
    foreach (image IN LISTS QUENBY_ICON_IMAGES)
        if (NOT EXISTS "${image}")
            list (APPEND missing_art "${image}")
        endif()
    endforeach()
    find_program (QUENBY_ICOTOOL icotool)

    if (missing_art)
        message (WARNING "Icon art missing (${missing_art}): ${consequence}.")
        set (${made_var} FALSE PARENT_SCOPE)
    elseif (NOT QUENBY_ICOTOOL)
        message (WARNING "No icotool (Debian package icoutils) to assemble the icon: ${consequence}.")
        set (${made_var} FALSE PARENT_SCOPE)
    else()
        add_custom_command (OUTPUT "${ico_file}"
            COMMAND "${CMAKE_COMMAND}" "-DICOTOOL=${QUENBY_ICOTOOL}" "-DOUTPUT=${ico_file}"
                    "-DIMAGES=${QUENBY_ICON_IMAGES}" -P "${QUENBY_ICON_SCRIPT}"
            DEPENDS "${QUENBY_ICON_SCRIPT}" ${QUENBY_ICON_IMAGES}
            COMMENT "Assembling ${ico_file} from the icon art"
            VERBATIM)
        set (${made_var} TRUE PARENT_SCOPE)
    endif()
endfunction()

# Gives `target` the version resource of file type `filetype` and, when the icon can be assembled,
# both icon groups; the files go to `folder`. Sets QUENBY_LAST_ICO to the icon file, or "".
function (quenby_add_windows_resources target folder filetype consequence)
    set (ico_file "${folder}/quenby.ico")
    set (rc_file "${folder}/${target}.rc")
    quenby_add_icon_command ("${ico_file}" made "${consequence}")

    if (made)
        quenby_write_windows_rc ("${rc_file}" "${ico_file}" ${filetype})
        set_source_files_properties ("${rc_file}" PROPERTIES OBJECT_DEPENDS "${ico_file}")
        add_custom_target (${target}_Icon DEPENDS "${ico_file}")
        add_dependencies (${target} ${target}_Icon)
        set (QUENBY_LAST_ICO "${ico_file}" PARENT_SCOPE)
    else()
        quenby_write_windows_rc ("${rc_file}" "" ${filetype})
        set (QUENBY_LAST_ICO "" PARENT_SCOPE)
    endif()

    target_sources (${target} PRIVATE "${rc_file}")
endfunction()

# Gives the VST3 and Standalone targets of `target` (the shared code of juce_add_plugin) their
# Windows resources, and adds the target <target>_WindowsZip.
function (quenby_configure_windows target)
    if (NOT WIN32)
        return()
    endif()

    # The VST3 library: JUCE 7.0.5 gives it no resources at all.
    if (TARGET ${target}_VST3)
        quenby_add_windows_resources (${target}_VST3 "${CMAKE_CURRENT_BINARY_DIR}/vst3_resources" 0x2
            "the Windows VST3 gets no icons")

        if (QUENBY_LAST_ICO)
            # Explorer shows a VST3 bundle folder with its Plugin.ico through desktop.ini. JUCE's
            # own step for this also runs Windows' attrib, which a cross build does not have.
            get_target_property (bundle ${target}_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
            set (desktop_ini "${CMAKE_CURRENT_BINARY_DIR}/vst3_resources/desktop.ini")
            file (WRITE "${desktop_ini}"
                "[.ShellClassInfo]\r\nIconResource=Plugin.ico,0\r\nIconFile=Plugin.ico\r\nIconIndex=0\r\n")
            add_custom_command (TARGET ${target}_VST3 POST_BUILD
                COMMAND "${CMAKE_COMMAND}" -E copy "${QUENBY_LAST_ICO}" "${bundle}/Plugin.ico"
                COMMAND "${CMAKE_COMMAND}" -E copy "${desktop_ini}" "${bundle}/desktop.ini"
                VERBATIM)
        endif()
    endif()

    # The app: ours replaces the resource script JUCE generates, which has no icons without ICON_BIG
    # and no version numbers of ours.
    if (TARGET ${target}_Standalone)
        get_target_property (sources ${target}_Standalone SOURCES)
        list (FILTER sources EXCLUDE REGEX "/resources\\.rc$")
        set_target_properties (${target}_Standalone PROPERTIES SOURCES "${sources}")
        quenby_add_windows_resources (${target}_Standalone "${CMAKE_CURRENT_BINARY_DIR}/app_resources" 0x1
            "the Windows app gets no icons")
    endif()

    if (TARGET ${target}_VST3 AND TARGET ${target}_Standalone)
        quenby_add_windows_zip (${target})
    endif()
endfunction()

# <target>_WindowsZip: Quenby-<version>-windows-x64.zip in the build folder, holding one folder
# with VST3/Quenby.vst3, Standalone/Quenby.exe, LICENSE.txt, THIRD-PARTY-NOTICES.txt and
# INSTALL.txt. The zip is packed
# with sorted members and the source date for every time stamp, so that it is reproducible.
set (QUENBY_ZIP_SCRIPT "${PROJECT_SOURCE_DIR}/packaging/windows/make_zip.py")

function (quenby_add_windows_zip target)
    find_package (Python3 REQUIRED COMPONENTS Interpreter)
    set (name "${QUENBY_PRODUCT_NAME}-${PROJECT_VERSION}-windows-x64")
    set (staging "${CMAKE_CURRENT_BINARY_DIR}/windows_zip")
    set (zip "${CMAKE_BINARY_DIR}/${name}.zip")
    set (note "${CMAKE_CURRENT_BINARY_DIR}/windows_resources/INSTALL.txt")

    set (QUENBY_NOTE_PRODUCT "${QUENBY_PRODUCT_NAME}")
    set (QUENBY_NOTE_COMPANY "${QUENBY_COMPANY_NAME}")
    set (QUENBY_NOTE_VERSION "${PROJECT_VERSION}")
    set (QUENBY_NOTE_WEBSITE "${QUENBY_WEBSITE}")
    configure_file ("${QUENBY_WINDOWS_INSTALL_NOTE}" "${note}" @ONLY NEWLINE_STYLE CRLF)

    get_target_property (bundle ${target}_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
    set (bundle_name "${QUENBY_PRODUCT_NAME}.vst3")
    set (folder "${staging}/${name}")

    add_custom_command (OUTPUT "${zip}"
        COMMAND "${CMAKE_COMMAND}" -E rm -rf "${staging}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}/VST3" "${folder}/Standalone"
        COMMAND "${CMAKE_COMMAND}" -E copy_directory "${bundle}" "${folder}/VST3/${bundle_name}"
        COMMAND "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:${target}_Standalone>" "${folder}/Standalone/"
        COMMAND "${CMAKE_COMMAND}" -E copy "${PROJECT_SOURCE_DIR}/LICENSE" "${folder}/LICENSE.txt"
        COMMAND "${CMAKE_COMMAND}" -E copy "${QUENBY_WINDOWS_NOTICES}" "${folder}/THIRD-PARTY-NOTICES.txt"
        COMMAND "${CMAKE_COMMAND}" -E copy "${note}" "${folder}/INSTALL.txt"
        COMMAND "${CMAKE_COMMAND}" -E env "SOURCE_DATE_EPOCH=${QUENBY_SOURCE_DATE_EPOCH}"
            "${Python3_EXECUTABLE}" "${QUENBY_ZIP_SCRIPT}" "${zip}" "${folder}"
        DEPENDS ${target}_VST3 ${target}_Standalone "${note}" "${PROJECT_SOURCE_DIR}/LICENSE" "${QUENBY_WINDOWS_NOTICES}"
            "${QUENBY_ZIP_SCRIPT}"
        COMMENT "Packing ${name}.zip"
        VERBATIM)
    add_custom_target (${target}_WindowsZip DEPENDS "${zip}")
    set_target_properties (${target}_WindowsZip PROPERTIES QUENBY_ZIP_FILE "${zip}")
endfunction()
